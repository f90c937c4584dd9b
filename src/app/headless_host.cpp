#include "app/headless_host.h"

#include "base/log.h"
#include "base/random.h"
#include "base/screen.h"
#include "camera/camera.h"
#include "core/awake_static.h"
#include "loop/application.h"
#include "loop/time.h"
#include "save/save_folder.h"
#include "scene/resources.h"
#include "sound/null_audio_device.h"
#include "sound/recording_audio_device.h"
#include "sound/sdl_audio_device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace heartstring {
namespace {

// The awake region: a ball this far ahead of the camera and this wide, in m. It reaches
// past everything the aim picks out on the road (the bot's shots land within 40 m), and
// parked bodies still follow their nodes a few times a second for a far shot.
constexpr float kAwakeAhead = 30.0f;
constexpr float kAwakeRadius = 60.0f;

}  // namespace

HeadlessHost::HeadlessHost(const HostSettings& settings) : _settings(settings) {
    RegisterGameTypes();
    engine::Application::Reset();
    _previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(settings.resourceRoot.empty() ? engine::Resources::DefaultRoot()
                                                             : settings.resourceRoot);
    engine::Screen::SetSize(settings.screenSize);
    _previousSaveDir = engine::SaveFolder::Get().string();
    std::string saveDir = settings.saveDir;
    if (saveDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "heartstring-save-XXXXXX").string();
        if (mkdtemp(pattern.data())) saveDir = _ownSaveDir = pattern;
        else engine::Log::Error("HeadlessHost: cannot create a temporary save folder");
    }
    // Set before any scene loads: the storage module opens the save when its object wakes.
    engine::SaveFolder::Set(saveDir);
    if (settings.seed) engine::Random::Seed(*settings.seed);
    _world = std::make_unique<engine::World>();
    _loop = std::make_unique<engine::FrameLoop>(*_world);
    // First into the loop, so that its stage stamps enclose the physics and rope systems.
    _stats = std::make_unique<engine::FrameStats>(*_loop);
    _pointer = std::make_shared<engine::ScriptedPointer>();
    engine::Pointer::Reset();
    engine::Pointer::SetSource(_pointer);
    _loop->AddSystem(engine::FrameStage::Input, [this] { engine::Pointer::Sample(_frame); });
    // After the pointer is sampled, so a click lands in the frame of its release; the
    // animation before tweens, so a tween of a bone wins over the pose.
    _physics = std::make_unique<engine::PhysicsWorld>(*_world);
    _physics->Install(*_loop);
    // The simulation works where the camera looks and the aim can reach: what lies farther
    // away (people dancing far down the road, ragdolls left behind) waits until it matters.
    _loop->AddSystem(engine::FrameStage::Input, [this] {
        const engine::Camera* camera = engine::Camera::Main();
        engine::AwakeRegion region;  // all of the world
        if (camera) {
            const engine::Node& eye = camera->GetNode();
            region.eye = eye.Position();
            region.forward = eye.Forward();
            region.centre = region.eye + region.forward * kAwakeAhead;
            region.radius = kAwakeRadius;
        }
        _physics->SetAwakeRegion(region);
    });
    _ropes = std::make_unique<engine::RopeSystem>(*_world);
    _ropes->Install(*_loop);
    // Presses on colliders are found along the main camera's ray through the pointer.
    _physics->SetPointerRaySource([](glm::vec2 point, glm::vec3& origin, glm::vec3& direction) {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return false;
        const engine::ScreenRay ray = camera->ScreenPointToRay(point);
        origin = ray.origin;
        direction = ray.direction;
        return true;
    });
    _ui = engine::UiSystem::Install(*_loop);
    _anim = engine::AnimSystem::Install(*_loop);
    _fx = engine::FxSystem::Install(*_loop);
    _tweens = std::make_unique<engine::TweenSystem>();
    _tweens->Install(*_loop);
    // No sound device: the mixer renders on the game clock, so sound timing is exact.
    std::unique_ptr<engine::AudioDevice> device;
    if (!settings.recordAudio.empty())
        device = std::make_unique<engine::RecordingAudioDevice>(settings.recordAudio);
    else if (settings.systemSound)
        device = settings.systemSound();
    else
        device = std::make_unique<engine::NullAudioDevice>();
    // The game's master level: the mix of music and effects sits at a phone's loudness
    // (about -16 LUFS), its peaks held under full scale by the mixer's limiter.
    engine::SoundSettings sound;
    sound.limiter.gain = 1.33f;
    _sound = std::make_unique<engine::SoundSystem>(std::move(device), sound);
    _sound->Install(*_loop);
}

HeadlessHost::~HeadlessHost() {
    // Behaviours see the quit notice before the world goes, as when the game closes.
    if (!_quit) Quit();
    _tweens.reset();
    _fx.reset();
    _anim.reset();
    _ui.reset();
    _ropes.reset();
    _physics.reset();
    _stats.reset();
    _loop.reset();
    _world.reset();
    _sound.reset();  // after the world, whose sources stop on their way out
    engine::Pointer::Reset();
    engine::Resources::SetRoot(_previousRoot);
    engine::SaveFolder::Set(_previousSaveDir);
    if (!_ownSaveDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_ownSaveDir, ec);
    }
}

bool HeadlessHost::LoadFirstScene() {
    const auto scenes = engine::Resources::BuildScenes();
    if (scenes.empty()) {
        engine::Log::Error("HeadlessHost: the build lists no scene");
        return false;
    }
    return LoadScene(scenes.front());
}

bool HeadlessHost::LoadScene(const std::string& path) {
    if (!_world->LoadSceneNow(path)) return false;
    if (!_firstSceneLoaded) {
        _firstSceneLoaded = true;
        Korvane::Audio::AwakeStaticAttribute::RunAll();
    }
    return true;
}

bool HeadlessHost::LoadStartScene() {
    return _settings.startScene.empty() ? LoadFirstScene() : LoadScene(_settings.startScene);
}

std::string ScenePath(const std::string& name, std::string& error) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    const std::string path = "Scenes/" + name;
    if (plain && engine::Resources::Exists(path)) return path;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Resources::Root() + "/Scenes", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    std::string known;
    for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
    error = "no scene '" + name + "' in resources/Scenes (there are: " +
            (known.empty() ? std::string("none") : known) + ")";
    return {};
}

void HeadlessHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        ++_frame;
        _loop->RunFrame(_settings.frameSeconds);
    }
}

void HeadlessHost::RunFrame(float seconds) {
    ++_frame;
    _loop->RunFrame(seconds);
}

void HeadlessHost::Quit() {
    _quit = true;
    _loop->NotifyQuit();
}

}  // namespace heartstring
