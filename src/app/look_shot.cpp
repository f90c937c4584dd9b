// heartstring-lookshot: draws a scene of the game from a chosen viewpoint into a PNG, for
// looking at the game's look without playing (the README's pictures are made with it).
//   heartstring-lookshot --scene Scenes/Level --camera 0,6,-11 --target 0,1,12
//                        --frames 90 --size 720x1280 --out shot.png
// --tap X,Y,FRAME presses the pointer at screen pixel (X, Y) (origin at the bottom left) on
// that frame and releases it on the next, so a picture can show a panel that a button opens.
// Without a display, set SDL_VIDEODRIVER=offscreen.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_host.h"
#include "camera/camera.h"
#include "input/pointer.h"
#include "scene/world.h"

namespace {

bool ParseVec3(const std::string& text, glm::vec3& out) {
    return std::sscanf(text.c_str(), "%f,%f,%f", &out.x, &out.y, &out.z) == 3;
}

int Usage() {
    std::fputs(
        "usage: heartstring-lookshot [--scene PATH] [--camera X,Y,Z --target X,Y,Z] "
        "[--fov DEGREES] [--frames N] [--size WxH] [--tap X,Y,FRAME] --out FILE\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace heartstring;
    std::string scene, out;
    glm::vec3 camera(0.0f), target(0.0f);
    bool placeCamera = false;
    float fov = 0.0f;
    int frames = 60;
    glm::ivec2 size(720, 1280);
    auto taps = std::make_shared<engine::ScriptedPointer>();
    bool tapped = false;
    glm::vec3 tap(0.0f);
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (!hasValue) return Usage();
        const std::string& v = args[++i];
        if (a == "--scene")
            scene = v;
        else if (a == "--out")
            out = v;
        else if (a == "--camera" && ParseVec3(v, camera))
            placeCamera = true;
        else if (a == "--target" && ParseVec3(v, target))
            placeCamera = true;
        else if (a == "--fov")
            fov = std::strtof(v.c_str(), nullptr);
        else if (a == "--frames")
            frames = std::atoi(v.c_str());
        else if (a == "--size" && std::sscanf(v.c_str(), "%dx%d", &size.x, &size.y) == 2)
            continue;
        else if (a == "--tap" && ParseVec3(v, tap) && tap.z >= 1.0f) {
            const auto frame = static_cast<long long>(tap.z);
            taps->At(frame, true, {tap.x, tap.y}).At(frame + 1, false, {tap.x, tap.y});
            tapped = true;
        } else
            return Usage();
    }
    if (out.empty()) return Usage();

    DesktopSettings desktop;
    desktop.window.size = size;
    desktop.window.fitDisplay = false;
    desktop.window.vsync = false;
    std::string error;
    auto host = DesktopHost::Open(HostSettings{}, desktop, error);
    if (!host) {
        std::fprintf(stderr, "heartstring-lookshot: %s\n", error.c_str());
        return 1;
    }
    if (tapped) engine::Pointer::SetSource(taps);
    if (!(scene.empty() ? host->LoadFirstScene() : host->LoadScene(scene))) return 1;
    for (int f = 0; f < frames; ++f) {
        if (placeCamera) {
            if (engine::Camera* c = engine::Camera::Main()) {
                c->GetNode().SetPosition(camera);
                c->GetNode().LookAt(target);
                if (fov > 0.0f) c->SetFieldOfView(fov);
            }
        }
        host->PumpEvents();
        host->RunFrame(1.0f / 60.0f);
    }
    host->Quit();
    return host->Screenshot(out) ? 0 : 1;
}
