#pragma once
// Runs the game without a window or sound device: fixed frame durations and a scripted
// pointer, so that a run is exactly repeatable. Tests drive the game through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/pointer.h"
#include "loop/frame_loop.h"
#include "render/frame_stats.h"
#include "scene/world.h"
#include "sound/sound_system.h"
#include "ui/ui_system.h"
#include "anim/anim_system.h"
#include "fx/fx_system.h"
#include "physics/physics_world.h"
#include "rope/rope_system.h"
#include "tween/tween_system.h"

namespace heartstring {

struct HostSettings {
    /// Real seconds each frame lasts.
    float frameSeconds = 1.0f / 60.0f;
    /// Seed of the shared random generator; none keeps the generator's fixed start.
    std::optional<std::uint64_t> seed;
    /// Resource folder; empty means the game's own.
    std::string resourceRoot;
    /// Size of the virtual screen in pixels (a portrait phone).
    glm::vec2 screenSize{720.0f, 1280.0f};
    /// Folder of the save file and the analytics file. Empty: a fresh temporary folder of
    /// this host's own, removed with it, so that tests never touch the player's save.
    std::string saveDir;
    /// WAV file that receives everything the mixer produces; empty: the sound is discarded.
    std::string recordAudio;
    /// Resource path of the scene to open first ("Scenes/Finger"); empty: the build's first.
    std::string startScene;
    /// Makes the system's sound output (the window's or the page's game); unset, sound is
    /// rendered on the game clock and discarded.
    std::function<std::unique_ptr<engine::AudioDevice>()> systemSound;
};

class HeadlessHost {
public:
    explicit HeadlessHost(const HostSettings& settings = {});
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    /// Loads the first scene of the build; false (with the error logged) when it fails.
    bool LoadFirstScene();
    bool LoadScene(const std::string& path);
    /// Loads the settings' start scene, or the build's first when none is set.
    bool LoadStartScene();
    /// Runs `frames` frames of the fixed duration.
    void Step(int frames = 1);
    /// Runs one frame that lasted `seconds` of real time (the window host's clock).
    void RunFrame(float seconds);
    /// Focus, pause and quit notices, as the window would send them.
    void Focus(bool hasFocus) { _loop->NotifyFocus(hasFocus); }
    void Pause(bool paused) { _loop->NotifyPause(paused); }
    void Quit();

    engine::ScriptedPointer& Pointer() { return *_pointer; }
    engine::World& GetWorld() { return *_world; }
    engine::FrameLoop& Loop() { return *_loop; }
    engine::SoundSystem& Sound() { return *_sound; }
    long long Frame() const { return _frame; }
    /// Where the frames' time goes, for the developer overlay.
    engine::FrameStats& Stats() { return *_stats; }

private:
    HostSettings _settings;
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<engine::FrameLoop> _loop;
    std::unique_ptr<engine::FrameStats> _stats;
    std::shared_ptr<engine::ScriptedPointer> _pointer;
    std::unique_ptr<engine::PhysicsWorld> _physics;
    std::unique_ptr<engine::RopeSystem> _ropes;
    std::unique_ptr<engine::UiSystem> _ui;
    std::unique_ptr<engine::AnimSystem> _anim;
    std::unique_ptr<engine::FxSystem> _fx;
    std::unique_ptr<engine::TweenSystem> _tweens;
    std::unique_ptr<engine::SoundSystem> _sound;
    std::string _previousRoot;
    std::string _previousSaveDir;
    std::string _ownSaveDir;  // the temporary save folder to remove, if this host made one
    long long _frame = 0;
    bool _quit = false;
    bool _firstSceneLoaded = false;
};

/// Resource path ("Scenes/Finger") of the scene `name` of the resource folder's Scenes
/// folder. Only a plain name of letters, digits, '_' and '-' naming an existing scene is
/// taken; otherwise the answer is empty and `error` names it and the scenes there are.
std::string ScenePath(const std::string& name, std::string& error);

/// Makes every component type of the game known by name, for scene files.
void RegisterGameTypes();

}  // namespace heartstring
