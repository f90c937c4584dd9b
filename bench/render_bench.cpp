// Cost of drawing the level scene at 720 x 1280 on SDL's offscreen window (Mesa's software
// driver here; a phone's GPU is another matter): a whole frame with the driver's work
// finished (glFinish), with and without multisampling and shadows, and the CPU's walk
// over the scene alone.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

#include "app/desktop_host.h"
#include "camera/camera.h"
#include "render/scene_gather.h"
#include "scene/world.h"

namespace {

std::unique_ptr<heartstring::DesktopHost> OpenLevel(int samples, int shadowMap) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    heartstring::DesktopSettings d;
    d.window.size = {720, 1280};
    d.window.fitDisplay = false;
    d.window.vsync = false;
    d.render.samples = samples;
    d.render.shadowMapSize = shadowMap;
    std::string error;
    auto host = heartstring::DesktopHost::Open({}, d, error);
    if (!host || !host->LoadFirstScene()) return nullptr;
    for (int i = 0; i < 10; ++i) host->RunFrame(1.0f / 60.0f);  // settle: everything awake
    return host;
}

void DrawLevel(benchmark::State& state) {
    auto host = OpenLevel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!host) {
        state.SkipWithError("no offscreen window or no level scene");
        return;
    }
    for (auto _ : state) {
        host->Renderer().Render({720, 1280});
        glFinish();
    }
    const engine::RenderStats& s = host->Renderer().Stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["meshes"] = s.meshes;
}
BENCHMARK(DrawLevel)
    ->ArgNames({"samples", "shadowmap"})
    ->Args({4, 1024})  // the defaults
    ->Args({4, 2048})
    ->Args({1, 2048})
    ->Args({1, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void GatherLevel(benchmark::State& state) {
    auto host = OpenLevel(1, 256);
    if (!host) {
        state.SkipWithError("no offscreen window or no level scene");
        return;
    }
    engine::SceneFrame frame;
    const engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 eye = camera ? camera->GetNode().Position() : glm::vec3(0.0f);
    for (auto _ : state) {
        engine::GatherScene(host->Game().GetWorld(), eye, frame);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
    state.counters["meshes"] = static_cast<double>(frame.opaque.size());
}
BENCHMARK(GatherLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
