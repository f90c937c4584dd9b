#pragma once
// A small level to aim in, built in one line: derive a test from AimTest. The archer stands
// at the origin with its camera riding 3 up and 5 behind it (looking along +z), a woman and
// a man wait 20 ahead, a screen button covers the bottom left corner, and the real rope
// template is used. Each test gets a headless host on a resource folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/headless_host.h"
#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/aim/rope.h"
#include "game/aim/rope_pair.h"
#include "game/objects/target.h"
#include "game/ui/fly_likes_panel.h"
#include "scene/game_object.h"

namespace aimtest {

using FlyLikesPanelMerge = game::FlyLikesPanel::GenderMerge;

class AimTest : public ::testing::Test {
  protected:
    AimTest();
    ~AimTest() override;

    /// Writes the level (with `extraObjects`, a JSON list body of more root objects, ids from
    /// 100 up) and loads it.
    void LoadLevel(const std::string& extraObjects = {});
    void Step(int frames = 1) { host->Step(frames); }
    /// Runs the 3 s entry flight so that the archer is under control.
    void Land();
    long long NextFrame() const { return host->Frame() + 1; }

    engine::GameObject* Find(const std::string& name) const;
    game::CharacterAim& Aim() const;
    engine::Node& AimPoint() const { return *Aim().AimPoint(); }
    engine::GameObject& Player() const { return *Find("Player"); }
    game::Target& TargetNamed(const std::string& name) const;

    /// The pointer position that, pressed in the next frame, puts the aim point on the sight
    /// line from the camera to `world` (see docs/player.md for the mapping).
    glm::vec2 PointerToward(const glm::vec3& world) const;
    /// A press at `at` in the next frame and its release `holdFrames` frames later.
    void Tap(glm::vec2 at, int holdFrames = 1);
    /// Taps toward a world point and runs the frames of the tap.
    void ShootAt(const glm::vec3& world);

    /// A rope made from the template under a root object at `position`, switched on.
    game::Rope& MakeRope(const glm::vec3& position = glm::vec3(0.0f));

    engine::LogCapture log;
    std::filesystem::path folder;
    std::unique_ptr<heartstring::HeadlessHost> host;
};

/// A hit record on `object`'s first collider at `point`, as an aim cast would give it.
engine::RaycastHit HitOn(engine::GameObject* object, const glm::vec3& point);

}  // namespace aimtest
