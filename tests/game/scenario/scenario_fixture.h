#pragma once
// The game's own level scene played headless, for the scenario tests: the fixture starts the
// real scene on a level, steps it, aims like a player, and reads what the game wrote.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "camera/camera.h"
#include "game/aim/character_aim.h"
#include "game/level/finish_group.h"
#include "game/objects/target.h"
#include "game/ui/fly_likes_panel.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/resources.h"
#include "scene/world.h"
#include "sdk/storage_module.h"

namespace scenario {

using LumetraSDK::StorageModule;

inline constexpr int kFps = 60;

/// The number of hand-made levels, as the level scene authors it; the next number is the
/// first generated level.
inline int HandMadeLevels() {
    std::ifstream in(engine::Resources::FileOf("Scenes/Level"));
    const auto scene = nlohmann::json::parse(in, nullptr, false);
    int found = 0;
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelController")
                found =
                    c.value("fields", nlohmann::json::object()).value("_amountHandMadeLevels", 0);
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    if (!scene.is_discarded())
        for (const auto& o : scene.value("objects", nlohmann::json::array())) walk(o);
    return found;
}

// Subscribes a test's own handler to a static event for the length of the test.
template <class... Args>
class Listen {
  public:
    Listen(engine::StaticEvent<Args...>& event, std::function<void(Args...)> fn)
        : _event(event), _id(event.Add(std::move(fn))) {}
    ~Listen() { _event.Remove(_id); }

  private:
    engine::StaticEvent<Args...>& _event;
    int _id;
};

class LevelScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        saveDir =
            std::filesystem::temp_directory_path() /
            (std::string("heartstring_scenario_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(saveDir);
    }
    void TearDown() override {
        host.reset();
        std::filesystem::remove_all(saveDir);
    }

    /// The game on its own resources, level n stored before the scene starts; a seed makes
    /// the generated level's draws repeatable.
    void Start(int n, std::optional<std::uint64_t> seed = std::nullopt) {
        heartstring::HostSettings settings;
        settings.saveDir = saveDir.string();
        settings.seed = seed;
        host = std::make_unique<heartstring::HeadlessHost>(settings);
        ASSERT_TRUE(host->LoadFirstScene());
        StorageModule::SetValue<int>("current_level", n);
        host->Step(1);
        aim = host->GetWorld().FindObjectsOfType<game::CharacterAim>().at(0);
        panel = host->GetWorld().FindObjectsOfType<game::FinishGroup>().at(0);
    }
    /// Steps until `done` holds, at most `frames` frames; answers whether it came.
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            host->Step(1);
        }
        return done();
    }
    /// The character named `name` of the built level, nearest the archer along +z first.
    engine::GameObject* Character(const std::string& name, int nth = 0) {
        engine::GameObject* level = host->GetWorld().Find("LevelController");
        engine::Node* characters = level ? level->GetNode().Child(0)->Find("Characters") : nullptr;
        if (!characters) return nullptr;
        for (engine::Node* c : characters->Children())
            if (c->Owner().Name() == name && nth-- == 0) return &c->Owner();
        return nullptr;
    }
    bool AimHits(const engine::GameObject& character) const {
        if (!aim->HasHookAttachment()) return false;
        engine::GameObject* hit = aim->HookAttachment().GetGameObject();
        game::Target* target = hit ? hit->GetComponentInParent<game::Target>() : nullptr;
        return target && &target->GetGameObject() == &character;
    }
    /// Presses, drags until the aim cast is on `character`'s body, then releases. The drag
    /// is closed-loop: each frame the pointer moves by part of the screen distance between
    /// the aim point and the character's chest, as a player's finger would.
    bool ShootAt(const engine::GameObject& character) {
        return Shoot([&] { return AimHits(character); },
                     [&] { return character.GetNode().Position() + glm::vec3(0.0f, 1.1f, 0.0f); });
    }
    /// The same drag toward `where` (world units), released once `onTarget` holds.
    bool Shoot(const std::function<bool()>& onTarget, const std::function<glm::vec3()>& where) {
        glm::vec2 pointer{360.0f, 420.0f};
        host->Pointer().At(host->Frame() + 1, true, pointer);
        host->Step(1);
        for (int i = 0; i < 240; ++i) {
            const engine::Camera* camera = engine::Camera::Main();
            engine::Node* aimPoint = aim->AimPoint();
            if (!camera || !aimPoint) return false;
            if (i > 0 && onTarget()) {
                host->Pointer().At(host->Frame() + 1, false, pointer);
                host->Step(1);
                return true;
            }
            const glm::vec3 want = camera->WorldToScreenPoint(where());
            const glm::vec3 have = camera->WorldToScreenPoint(aimPoint->Position());
            pointer += 0.2f * (glm::vec2(want) - glm::vec2(have));
            host->Pointer().At(host->Frame() + 1, true, pointer);
            host->Step(1);
        }
        host->Pointer().At(host->Frame() + 1, false, pointer);
        host->Step(1);
        return false;
    }
    std::vector<nlohmann::ordered_json> Events(const std::string& event) const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(saveDir / "analytics.ndjson");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::ordered_json::parse(line, nullptr, false);
            if (!j.is_discarded() && j["event"] == event) out.push_back(j);
        }
        return out;
    }
    int LivePanels() {
        return static_cast<int>(host->GetWorld().FindObjectsOfType<game::FlyLikesPanel>().size());
    }
    bool PageShown(const char* name) {
        engine::Node* page = panel->GetNode().Find(name);
        return page && page->Owner().ActiveInHierarchy();
    }

    std::filesystem::path saveDir;
    std::unique_ptr<heartstring::HeadlessHost> host;
    game::CharacterAim* aim = nullptr;
    game::FinishGroup* panel = nullptr;
};

}  // namespace scenario
