// The level flow on small scenes written by each test: the choice between the hand-made
// and the generated level, the generated layout, the hearts display and the finish panel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "save/save_file.h"
#include "app/headless_host.h"
#include "base/log.h"
#include "game/aim/rope_pair.h"
#include "game/level/finish_group.h"
#include "game/level/hud.h"
#include "game/level/level.h"
#include "game/level/level_controller.h"
#include "game/objects/enable_gameobject_on_distance.h"
#include "game/objects/heart_mulitplayer.h"
#include "loop/application.h"
#include "save/save_file.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/screen_text.h"

namespace {

using LumetraSDK::StorageModule;

constexpr float kTol = 1e-4f;

// The scene pieces the tests combine. Ids: 100 storage, 1 controller, 2 player, 3 cinematic
// camera, 4 finish point, 10.. generated level, 40.. HUD, 60.. finish panel.
const char* kStorage =
    R"({"id": 100, "name": "StorageModule", "components": [{"type": "StorageModule", "fields": {"_dontDestroyOnLoad": true}}]})";
// The player's aim component is authored disabled: only its object's position matters here.
const char* kPlayer =
    R"({"id": 2, "name": "Player", "tag": "Player", "position": [0, 0, -3], "components": [{"type": "CharacterAim", "enabled": false}]},
       {"id": 3, "name": "CinematicCamera", "position": [1, 4, -8]},
       {"id": 4, "name": "SceneFinish", "position": [0, 0, 150]})";

// `amount` is the last number that has a hand-made level; higher numbers play the generated one.
// The controller stands off the origin, at (3, 0, 7), so a mix-up of local and world positions
// shows in the results.
std::string Controller(int amount) {
    return R"({"id": 1, "name": "LevelController", "position": [3, 0, 7], "components": [{"type": "LevelController", "fields": {
        "_characterAim": {"ref": 2}, "_generatedLeve": {"ref": 10}, "_amountHandMadeLevels": )" +
           std::to_string(amount) +
           R"(, "_cinematicCamera": {"ref": 3}, "_finishPoint": {"ref": 4}}}]})";
}

// The defaults give a walk with a spacing of 2 or 3 points between characters, and a prop chance
// of 0, so props appear only in tests that ask for them.
struct Layout {
    int points = 30;
    int charactersOnLevel = 10;
    int offsetCount = 2;
    float propChance = 0.0f;
    std::vector<std::string> props;
};

// The generated level, inactive as authored, with `points` spawn points every 4 units.
std::string Generated(const Layout& s) {
    // Two lists grow side by side: the point objects themselves and the refs that Level needs to
    // find them. The ids start at 1000 to stay clear of the fixed ids of the other scene pieces.
    std::string points, refs;
    for (int i = 0; i < s.points; ++i) {
        if (i) points += ",", refs += ",";
        // Point i stands at z = 4i and height 0.5, so a test can work back from a position to its
        // point: z 12 is point 3.
        points += R"({"id": )" + std::to_string(1000 + i) +
                  R"(, "name": "Point", "position": [0, 0.5, )" + std::to_string(4 * i) + "]}";
        refs += R"({"ref": )" + std::to_string(1000 + i) + "}";
    }
    std::string props;
    // The names are quoted and joined by commas; with no props the result is empty and the scene
    // holds a valid empty array.
    for (const auto& p : s.props) props += (props.empty() ? "" : ",") + ("\"" + p + "\"");
    return R"({"id": 10, "name": "Generated", "active": false, "components": [{"type": "Level", "fields": {
        "_spawnPoints": [)" +
           refs + R"(], "_characters": ["Man", "Woman"], "_props": [)" + props + R"(],
        "_characterHolder": {"ref": 11}, "_propsHolder": {"ref": 12},
        "_charactersOnLevel": )" +
           std::to_string(s.charactersOnLevel) + R"(, "_characterOffsetCount": )" +
           std::to_string(s.offsetCount) + R"(, "_propSpawnChance": )" +
           std::to_string(s.propChance) + R"(,
        "_enableGameobjectOnDistance": "Trigger", "_characterAim": {"ref": 2}}}],
      "children": [{"id": 11, "name": "Characters"}, {"id": 12, "name": "Props"}, {"name": "Points", "children": [)" +
           points + R"(]}, {"name": "Springboard", "components": [{"type": "Trampline"}]}]})";
}

// _flyLikesPanel names a template rather than a scene object: a copy is made for each celebration
// and hung under the HUD. The two authored labels are therefore the base of the child count.
const char* kHud =
    R"({"id": 40, "name": "HUD", "components": [{"type": "HUD", "fields": {"_flyLikesPanel": "FlyLikesPanel",
        "_likeText": {"ref": 41}, "_curretnLevel": {"ref": 42}}}],
      "children": [{"id": 41, "name": "Like", "components": [{"type": "ScreenText"}]},
                   {"id": 42, "name": "Label", "components": [{"type": "ScreenText"}]}]})";

// The finish panel authored closed: canvas off, both pages off, alpha 0.
const char* kFinish =
    R"({"id": 60, "name": "Finish", "layer": 5, "components": [{"type": "Canvas", "enabled": false}, {"type": "CanvasGroup", "fields": {"_alpha": 0}},
        {"type": "FinishGroup", "fields": {"_win": {"ref": 61}, "_lose": {"ref": 64}, "_heartsText": {"ref": 62},
          "_canvas": {"ref": 60}, "_canvasGroup": {"ref": 60}, "_restart": {"ref": 65}, "_nextLevel": {"ref": 63},
          "_characterAim": {"ref": 2}}}],
      "children": [
        {"id": 61, "name": "Win", "layer": 5, "active": false, "children": [
          {"id": 62, "name": "Hearts", "layer": 5, "components": [{"type": "ScreenText", "fields": {"_text": "+0"}}]},
          {"id": 63, "name": "Next", "layer": 5, "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]},
        {"id": 64, "name": "Lose", "layer": 5, "active": false, "children": [
          {"id": 65, "name": "Restart", "layer": 5, "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]}]})";

class LevelFlowTest : public ::testing::Test {
  protected:
    // No host is made here. A test first writes its scene with WriteScene and then calls Play,
    // since the scene file has to be complete before the game loads it.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("heartstring_level_") + info->test_suite_name() + "_" + info->name();
        // A parameterised test has slashes in its names, and each would turn into a directory
        // level of its own.
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res");
        // Analytics is state shared by the whole process, so it is reset before and after each
        // test; otherwise what one test set up would reach the next.
        engine::Analytics::ResetForTests();
        // LoadFirstScene takes its scene from this list, which is why WriteScene always writes to
        // "Level".
        Write("build", R"({"scenes": ["Level"]})");
        // The characters are authored inactive, so a placed one stays off at first; the trigger
        // placed with it is what has a distance to enable at.
        Write("Man", R"({"objects": [{"name": "Man", "active": false}]})");
        Write("Woman", R"({"objects": [{"name": "Woman", "active": false}]})");
        Write("PropA", R"({"objects": [{"name": "PropA"}]})");
        Write("PropB", R"({"objects": [{"name": "PropB"}]})");
        Write(
            "Trigger",
            R"({"objects": [{"name": "Trigger", "components": [{"type": "EnableGameobjectOnDistance", "fields": {"_distanceToEnable": 30}}]}]})");
        Write(
            "FlyLikesPanel",
            R"({"objects": [{"name": "FlyLikesPanel", "components": [{"type": "FlyLikesPanel"}]}]})");
        // A hand-made level placed far from where the controller will put it.
        Write("Level1", R"({"objects": [{"id": 1, "name": "Level1", "position": [50, 2, 100],
            "components": [{"type": "LevelHandMade", "fields": {"_mainCharacterStartPos": {"ref": 2}}}],
            "children": [{"id": 2, "name": "Start", "position": [0.5, 0, 4]}, {"name": "FinishPoint", "position": [0, 0, 90]},
                         {"name": "Springboard", "components": [{"type": "Trampline"}]}]}]})");
    }
    void TearDown() override {
        // The host goes before the reset and the removal, as it still uses the analytics and the
        // save directory under root.
        host.reset();
        engine::Analytics::ResetForTests();
        std::filesystem::remove_all(root);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / "res" / (name + ".json")) << text;
    }
    // Each call replaces the whole scene file. A game that is already running sees the new text
    // only when it loads the scene again.
    void WriteScene(const std::vector<std::string>& objects) {
        std::string all;
        for (const auto& o : objects) all += (all.empty() ? "" : ",") + o;
        Write("Level", R"({"format": 1, "objects": [)" + all + "]}");
    }
    /// Starts a game on the scene and plays its start frame with "current_level" = n.
    void Play(int n, std::optional<std::uint64_t> seed = {}) {
        heartstring::HostSettings settings;
        settings.resourceRoot = (root / "res").string();
        settings.saveDir = (root / "save").string();
        settings.seed = seed;
        // The new host is built before the assignment lets go of an old one. A test that plays
        // more than once must therefore reset `host` itself first, or two games would be alive for
        // a moment.
        host = std::make_unique<heartstring::HeadlessHost>(settings);
        ASSERT_TRUE(host->LoadFirstScene());
        // The number is stored between the load and the first frame: the components read it when
        // they start, which happens in that frame. Set after the step, it would come too late to
        // choose the level.
        StorageModule::SetValue<int>("current_level", n);
        host->Step(1);
    }

    // Gives null for an object that is switched off as well as for one that does not exist; the
    // tests use this to see whether the generated level is in play.
    engine::GameObject* Find(const std::string& name) { return host->GetWorld().Find(name); }
    // Reads the events back from the file the game wrote, one JSON object a line. A missing file
    // gives an empty list, and lines that do not parse are skipped without throwing. The ordered
    // type keeps the keys as written, which the win test compares.
    std::vector<nlohmann::ordered_json> Events(const std::string& event) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(root / "save" / "analytics.ndjson");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::ordered_json::parse(line, nullptr, false);
            if (!j.is_discarded() && j["event"] == event) out.push_back(j);
        }
        return out;
    }
    // Empty when the generated level is switched off. The holder itself is not checked, so its
    // name must be one of the direct children that Generated writes.
    std::vector<engine::GameObject*> Children(const std::string& holder) {
        std::vector<engine::GameObject*> out;
        engine::GameObject* h = Find("Generated");
        if (!h) return out;
        for (engine::Node* n : h->GetNode().Find(holder)->Children()) out.push_back(&n->Owner());
        return out;
    }

    std::filesystem::path root;
    engine::LogCapture log;
    std::unique_ptr<heartstring::HeadlessHost> host;
};

// --- level choice ------------------------------------------------------------------------

TEST_F(LevelFlowTest, HandMadeLevelSitsAheadOfTheControllerWithThePlayerOnItsStart) {
    WriteScene({kStorage, Controller(3), kPlayer, Generated({})});
    Play(1);

    engine::GameObject* level = Find("Level1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetNode().Parent(), &Find("LevelController")->GetNode());
    // The template is authored at (50, 2, 100). Expecting exactly (0, 0, 20) shows that its own
    // position is replaced and not added to.
    const glm::vec3 local = level->GetNode().LocalPosition();
    EXPECT_NEAR(local.x, 0.0f, kTol);
    EXPECT_NEAR(local.y, 0.0f, kTol);
    EXPECT_NEAR(local.z, 20.0f, kTol);

    // Controller (3, 0, 7) + level (0, 0, 20) + start (0.5, 0, 4).
    const glm::vec3 player = Find("Player")->GetNode().Position();
    EXPECT_NEAR(player.x, 3.5f, kTol);
    EXPECT_NEAR(player.y, 0.0f, kTol);
    EXPECT_NEAR(player.z, 31.0f, kTol);

    // The camera's zero-length tween has landed in the start frame's tween update; only z moved.
    const glm::vec3 cam = Find("CinematicCamera")->GetNode().Position();
    EXPECT_NEAR(cam.x, 1.0f, kTol);
    EXPECT_NEAR(cam.y, 4.0f, kTol);
    // The camera stands 11 behind the player along z: 31 - 11 = 20, where the scene had it at -8.
    EXPECT_NEAR(cam.z, 31.0f - 11.0f, kTol);

    // The scene's finish point goes to the level's own.
    EXPECT_NEAR(Find("SceneFinish")->GetNode().Position().z, 7.0f + 20.0f + 90.0f, kTol);
    EXPECT_FALSE(host->GetWorld().Find("Generated"));  // still switched off
}

TEST_F(LevelFlowTest, NumbersPastTheHandMadeOnesAndMissingTemplatesPlayTheGeneratedLevel) {
    struct Case {
        int amount, n;
        const char* file;  // what "Level" + n holds; null: no file
        bool fallback;     // the level's template is unusable
    };
    const char* notALevel = R"({"objects": [{"name": "Level2"}]})";
    // Its finale not placed: nothing would ever end it.
    const char* noSpringboard =
        R"({"objects": [{"name": "Level2", "components": [{"type": "LevelHandMade"}]}]})";
    // One past the last hand-made level; no hand-made levels at all; far beyond the range;
    // a level whose file is missing, broken, has no level on its root or no springboard.
    for (const Case c :
         {Case{1, 2, nullptr, false}, Case{0, 1, nullptr, false}, Case{20, 57, nullptr, false},
          Case{3, 2, nullptr, true}, Case{3, 2, "{\"objects\": [", true},
          Case{3, 2, notALevel, true}, Case{3, 2, noSpringboard, true}}) {
        SCOPED_TRACE("amount " + std::to_string(c.amount) + ", level " + std::to_string(c.n) +
                     ", file " + (c.file ? c.file : "none"));
        log.Clear();
        // All cases share one directory. Without the removals, Events would count the level_start
        // of earlier cases, and a Level2 file left by one case would be found by the next that
        // wants none. Removing a file that is not there is no error.
        std::filesystem::remove(root / "save" / "analytics.ndjson");
        std::filesystem::remove(root / "res" / "Level2.json");
        if (c.file) Write("Level2", c.file);
        WriteScene({kStorage, Controller(c.amount), kPlayer, Generated({})});
        Play(c.n);

        engine::GameObject* generated = Find("Generated");
        ASSERT_NE(generated, nullptr);
        EXPECT_FALSE(Children("Characters").empty());
        EXPECT_EQ(Find("Level1"), nullptr);
        EXPECT_EQ(Find("Level2"), nullptr);
        // Only a number inside the hand-made range whose template cannot be used is an error,
        // reported once. Running past the range, such as level 57 of 20, is normal play and must
        // log none.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Level" + std::to_string(c.n) + "'"),
                  c.fallback ? 1 : 0);
        // Player and camera keep the places the scene gives them.
        EXPECT_NEAR(Find("Player")->GetNode().Position().z, -3.0f, kTol);
        EXPECT_NEAR(Find("CinematicCamera")->GetNode().Position().z, -8.0f, kTol);

        const auto starts = Events("level_start");
        ASSERT_EQ(starts.size(), 1u);
        // The event carries the number asked for even when the generated level stands in for it:
        // 57 is reported as 57.
        EXPECT_EQ(starts[0]["params"], nlohmann::ordered_json({{"level_number", c.n}}));
        host.reset();
    }
}

// With no level that can end, the game asks the program to stop with status 1 instead of
// leaving the player in front of a level that never ends.
TEST_F(LevelFlowTest, WithoutASpringboardInTheGeneratedLevelTheGameStops) {
    std::string generated = Generated({});
    const std::string springboard =
        R"(, {"name": "Springboard", "components": [{"type": "Trampline"}]})";
    // `springboard` must match the text in Generated character for character. If that text
    // changes, find returns npos and erase throws std::out_of_range, so the test cannot go on with
    // the springboard still in place.
    generated.erase(generated.find(springboard), springboard.size());
    WriteScene({kStorage, Controller(0), kPlayer, generated});
    Play(1);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 1);
    EXPECT_NE(engine::Application::QuitReason().find("springboard"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "LevelController: the generated level"), 1);

    host.reset();  // one game at a time
    WriteScene({kStorage, Controller(0), kPlayer, Generated({})});
    // The same setup with its springboard back must run on, which also shows that the stop request
    // and its status do not outlive the host that raised them.
    Play(1);
    EXPECT_FALSE(engine::Application::QuitRequested()) << "each host starts afresh";
}

TEST_F(LevelFlowTest, FirstRunPlaysLevelOneAndReportsIt) {
    WriteScene({kStorage, Controller(3), kPlayer, Generated({})});
    // Play is not used here because it always stores a level number, and this test needs the key
    // to be absent.
    heartstring::HostSettings settings;
    settings.resourceRoot = (root / "res").string();
    settings.saveDir = (root / "save").string();
    host = std::make_unique<heartstring::HeadlessHost>(settings);
    ASSERT_TRUE(host->LoadFirstScene());
    host->Step(1);  // nothing stored: level 1

    EXPECT_NE(Find("Level1"), nullptr);
    const auto starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["params"]["level_number"], 1);
}

// --- generated layout ------------------------------------------------------------------

TEST_F(LevelFlowTest, CharactersStandOnlyAtTheGapsTheSpacingAllows) {
    // 30 points, 10 characters, offset count 2: step 3 (gaps 3..5) or step 2 (gaps 2..4).
    WriteScene({kStorage, Controller(0), kPlayer, Generated({})});
    // Gathers the spacings seen over all seeds. The seeds are fixed, so every run of the test sees
    // the same 24 layouts.
    std::set<int> steps;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Play(1, seed);
        const auto characters = Children("Characters");
        // The bounds follow from the widest and the tightest walk over points 0 to 29: gaps of 5
        // reach 0, 5, ... 25, which is 6 characters, and gaps of 2 reach 0, 2, ... 28, which is
        // 15.
        ASSERT_GE(characters.size(), 6u);
        ASSERT_LE(characters.size(), 15u);

        std::vector<int> indices;
        for (engine::GameObject* c : characters) {
            const glm::vec3 p = c->GetNode().Position();
            // The points are 4 apart, so rounding z / 4 gives the nearest point; the check after
            // it then proves the character stands at that point's z and not merely near it.
            const int i = static_cast<int>(std::lround(p.z / 4.0f));
            EXPECT_NEAR(p.z, 4.0f * i, kTol);  // keeps the point's z and y
            EXPECT_NEAR(p.y, 0.5f, kTol);
            EXPECT_LE(std::abs(p.x), 1.25f + kTol);
            EXPECT_NEAR(c->GetNode().Forward().z, -1.0f, kTol);  // a half turn: faces the archer
            indices.push_back(i);
        }
        EXPECT_EQ(indices.front(), 0);
        // Both start beyond any real gap, so the first pair sets them. The lower bound on the
        // character count guarantees that there are pairs to compare.
        int lo = 99, hi = 0;
        for (std::size_t k = 1; k < indices.size(); ++k) {
            lo = std::min(lo, indices[k] - indices[k - 1]);
            hi = std::max(hi, indices[k] - indices[k - 1]);
        }
        // Every gap is step, step + 1 or step + 2 for the one step of this walk.
        const bool step3 = lo >= 3 && hi <= 5, step2 = lo >= 2 && hi <= 4;
        EXPECT_TRUE(step3 || step2) << "gaps " << lo << ".." << hi;
        // A gap of 2 can come only from step 2 and a gap of 5 only from step 3. A walk with
        // nothing but gaps of 3 and 4 fits both, so it is not counted for either.
        if (lo == 2) steps.insert(2);
        if (hi == 5) steps.insert(3);

        // One armed trigger per character, at its starting position, tracking the player.
        const auto triggers =
            host->GetWorld().FindObjectsOfType<game::EnableGameobjectOnDistance>();
        ASSERT_EQ(triggers.size(), characters.size());
        // Trigger k is compared with character k, so the test relies on the search returning
        // triggers in the order in which the characters were placed.
        for (std::size_t k = 0; k < triggers.size(); ++k) {
            EXPECT_TRUE(triggers[k]->IsInited());
            EXPECT_NEAR(glm::length(triggers[k]->GetNode().Position() -
                                    characters[k]->GetNode().Position()),
                        0.0f, kTol);
        }
        host.reset();
    }
    EXPECT_EQ(steps.size(), 2u) << "both spacings should turn up over the seeds";
}

TEST_F(LevelFlowTest, PropsNeverRepeatTheTemplateBeforeThemAndScatterAheadOfTheirPoint) {
    Layout layout;
    layout.points = 12;
    // Chance 1 takes the draw out of the test: every point gets a prop, so prop k belongs to point
    // k and its offset can be measured from z = 4k.
    layout.propChance = 1.0f;
    layout.props = {"PropA", "PropB"};
    WriteScene({kStorage, Controller(0), kPlayer, Generated(layout)});
    Play(1, 7);

    const auto props = Children("Props");
    ASSERT_EQ(props.size(), 12u);  // chance 1: every point
    for (std::size_t k = 0; k < props.size(); ++k) {
        const glm::vec3 p = props[k]->GetNode().Position();
        const float ahead = p.z - 4.0f * static_cast<float>(k);
        EXPECT_GE(ahead, 2.0f - kTol);
        EXPECT_LE(ahead, 4.0f + kTol);
        EXPECT_LE(std::abs(p.x), 0.75f + kTol);
        EXPECT_NEAR(p.y, 0.5f, kTol);
        const glm::vec3 forward = props[k]->GetNode().Forward();  // a yaw of at most 30 degrees
        EXPECT_NEAR(forward.y, 0.0f, kTol);
        // The forward z of a pure yaw is its cosine, so a value of at least cos 30°, about 0.866,
        // bounds the turn to either side with one comparison.
        EXPECT_GE(forward.z, std::cos(glm::radians(30.0f)) - kTol);
        // With two templates, no repeat means they alternate.
        if (k) {
            EXPECT_NE(props[k]->Name(), props[k - 1]->Name());
        }
    }
}

TEST_F(LevelFlowTest, OddAuthoredLayoutsAreSurvivedWithAWarning) {
    struct Case {
        const char* what;
        Layout layout;
        std::size_t characters, props;
        const char* warning;
    };
    // With no points there is nothing to place, and the level still has to come up without
    // characters or props.
    Layout empty;
    empty.points = 0;
    Layout noSpacing;  // divisor 0 is taken as 1: one character, on the first point
    noSpacing.points = 10;
    noSpacing.charactersOnLevel = 0;
    noSpacing.offsetCount = 0;
    // With five points, one character and no offset, the walk leaves the list after its first
    // character. All five points still get a prop, though a single template has to repeat itself;
    // the warning about that comes once, not once for each point.
    Layout oneProp;
    oneProp.points = 5;
    oneProp.charactersOnLevel = 1;
    oneProp.offsetCount = 0;
    oneProp.propChance = 1.0f;
    oneProp.props = {"PropA"};
    for (const Case& c : {Case{"no points", empty, 0, 0, nullptr},
                          Case{"no spacing", noSpacing, 1, 0, "leave no spacing"},
                          Case{"one prop template", oneProp, 1, 5, "only one prop template"}}) {
        SCOPED_TRACE(c.what);
        log.Clear();
        WriteScene({kStorage, Controller(0), kPlayer, Generated(c.layout)});
        Play(1, 3);
        EXPECT_EQ(Children("Characters").size(), c.characters);
        EXPECT_EQ(Children("Props").size(), c.props);
        // A null warning means that no text is looked for, not that the log must be empty.
        if (c.warning) {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1);
        }
        host.reset();
    }
}

// --- hearts display ----------------------------------------------------------------------

TEST_F(LevelFlowTest, HudShowsTheBankedTotalAndRoundAndCountsTenPerMerge) {
    // The scene has no controller and no level: the HUD works from the stored values and the merge
    // event alone.
    WriteScene({kStorage, kHud});
    heartstring::HostSettings settings;
    settings.resourceRoot = (root / "res").string();
    settings.saveDir = (root / "save").string();
    host = std::make_unique<heartstring::HeadlessHost>(settings);
    ASSERT_TRUE(host->LoadFirstScene());
    StorageModule::SetValue<int>("money", 75);
    StorageModule::SetValue<int>("current_level", 21);
    StorageModule::SetValue<int>("heartstmp", 50);  // left over from the last attempt
    host->Step(1);

    EXPECT_EQ(Find("Like")->GetComponent<engine::ScreenText>()->Text(), "75");
    EXPECT_EQ(Find("Label")->GetComponent<engine::ScreenText>()->Text(), "ROUND 21");
    EXPECT_EQ(game::HUD::HeartsInLevel(), 0);

    // The event is raised directly, so no rope pair is needed. Each of the three kinds is worth
    // the same ten hearts, which makes 30.
    game::RopePair::PairMerged.Raise(game::FlyLikesPanel::GenderMerge::normal);
    game::RopePair::PairMerged.Raise(game::FlyLikesPanel::GenderMerge::lesbi);
    game::RopePair::PairMerged.Raise(game::FlyLikesPanel::GenderMerge::gay);
    EXPECT_EQ(game::HUD::HeartsInLevel(), 30);
    EXPECT_EQ(game::HUD::HeartsAmount(), 75);               // nothing banked by merges
    // Two authored labels plus one celebration for each of the three merges.
    EXPECT_EQ(Find("HUD")->GetNode().ChildCount(), 2 + 3);  // a celebration per merge

    // The next start of the level scene begins at 0 again.
    host->GetWorld().RequestSceneReload();
    // The first step carries out the requested reload and the second runs the starts of the new
    // scene, where the count is set back.
    host->Step(2);
    EXPECT_EQ(game::HUD::HeartsInLevel(), 0);
    EXPECT_EQ(game::RopePair::PairMerged.Count(), 1);  // the old display is gone
}

// --- finish panel ------------------------------------------------------------------------

class FinishPanelTest : public LevelFlowTest {
  protected:
    // There is no controller here; the player is in the scene because the panel refers to it.
    // `panel` points into the loaded scene, so it must be looked up again after a reload and not
    // used once the host is reset.
    void Open(int level) {
        WriteScene({kStorage, kPlayer, kFinish});
        Play(level);
        panel = host->GetWorld().FindObjectsOfType<game::FinishGroup>().at(0);
    }
    // Looks up a page under the panel and reads its own switch, whatever the state of the canvas.
    // A page that is missing counts as closed.
    bool Active(const char* name) {
        engine::Node* n = Find("Finish")->GetNode().Find(name);
        return n && n->Owner().ActiveSelf();
    }
    game::FinishGroup* panel = nullptr;
};

TEST_F(FinishPanelTest, WinsBankTheHeartsTheTileAnnouncesAndReportTheResult) {
    struct Case {
        int won;
        const char* text;
    };
    // 40 hearts landed on x3; a win with no hearts.
    for (const Case c : {Case{120, "+120"}, Case{0, "+0"}}) {
        SCOPED_TRACE(c.won);
        // Removes the earlier case's stored values and events, so that exactly one level_finish is
        // found below.
        std::filesystem::remove_all(root / "save");
        Open(4);
        StorageModule::SetValue<int>("money", 30);
        StorageModule::SetValue<int>("heartstmp", 40);
        // The event already carries the multiplied hearts, 40 x 3 = 120. The panel must bank that
        // number as it is: 30 + 120 = 150, without multiplying again or adding the 40 still stored
        // in heartstmp.
        game::HeartMulitplayer::Landed.Raise(c.won);

        EXPECT_EQ(panel->ShowCount(), 1);
        EXPECT_TRUE(Find("Finish")->GetComponent<engine::Canvas>()->Enabled());
        EXPECT_TRUE(Active("Win"));
        EXPECT_FALSE(Active("Lose"));
        EXPECT_EQ(Find("Finish")
                      ->GetNode()
                      .Find("Win/Hearts")
                      ->Owner()
                      .GetComponent<engine::ScreenText>()
                      ->Text(),
                  c.text);
        EXPECT_EQ(StorageModule::GetValue<int>("money", 0), 30 + c.won);
        EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 5);  // the next one

        const auto finishes = Events("level_finish");
        ASSERT_EQ(finishes.size(), 1u);
        const auto& params = finishes[0]["params"];
        std::vector<std::string> order;
        for (auto it = params.begin(); it != params.end(); ++it) order.push_back(it.key());
        EXPECT_EQ(order, (std::vector<std::string>{"level_number", "result", "time", "progress"}));
        // Storage already holds 5 by now, yet the report must name the level that was played, 4.
        EXPECT_EQ(params["level_number"], 4);
        EXPECT_EQ(params["result"], "win");
        EXPECT_DOUBLE_EQ(params["progress"].get<double>(), 1.0);

        // 15 frames at 60 a second are 0.25 s, enough for the whole fade to have run.
        host->Step(15);  // the 0.2 s fade in
        EXPECT_NEAR(Find("Finish")->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f, kTol);
        host.reset();
    }
}

TEST_F(FinishPanelTest, ALossBanksNothingAndReportsLose) {
    Open(2);
    StorageModule::SetValue<int>("money", 30);
    StorageModule::SetValue<int>("heartstmp", 20);
    // A loss is shown by a direct call, since the landing event always means a win. The 20 hearts
    // of the attempt are left in heartstmp to show that they are not banked.
    panel->Show(false, 0);

    EXPECT_TRUE(Active("Lose"));
    EXPECT_FALSE(Active("Win"));
    EXPECT_EQ(StorageModule::GetValue<int>("money", 0), 30);
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 2);
    const auto finishes = Events("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["params"]["result"], "lose");
    EXPECT_EQ(finishes[0]["params"]["level_number"], 2);
}

TEST_F(FinishPanelTest, NextLevelAdvancesByExactlyOneAndRestartKeepsTheNumber) {
    Open(5);
    game::HeartMulitplayer::Landed.Raise(10);
    // Read before the click, so that the reload can be counted from here.
    const int loads = host->GetWorld().SceneLoadCount();
    ASSERT_TRUE(Find("Finish")
                    ->GetNode()
                    .Find("Win/Next")
                    ->Owner()
                    .GetComponent<engine::Button>()
                    ->Click());
    // The win itself has already moved the number from 5 to 6. The button must not add another, or
    // a level would be skipped.
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 6);
    host->Step(1);
    // The click only asks for the reload; the next step performs it.
    EXPECT_EQ(host->GetWorld().SceneLoadCount(), loads + 1);
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 6);

    host->Step(1);  // the reloaded panel's start binds its buttons
    // The reload replaced the scene's objects, so the pointer taken by Open no longer refers to
    // the live panel.
    panel = host->GetWorld().FindObjectsOfType<game::FinishGroup>().at(0);
    panel->Show(false, 0);
    ASSERT_TRUE(Find("Finish")
                    ->GetNode()
                    .Find("Lose/Restart")
                    ->Owner()
                    .GetComponent<engine::Button>()
                    ->Click());
    host->Step(1);
    EXPECT_EQ(host->GetWorld().SceneLoadCount(), loads + 2);
    // After a loss the stored number is still the level being played, so restarting leaves it at
    // 6.
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 6);
    host->Step(1);
    EXPECT_EQ(game::HeartMulitplayer::Landed.Count(), 1);  // only the live panel listens
}

// What the save file holds at the moment "level_finish" is sent.
class SaveAtSend final : public engine::AnalyticsTransport {
  public:
    explicit SaveAtSend(std::filesystem::path file) : _file(std::move(file)) {}
    // Opens the file anew from disk instead of asking StorageModule, so it sees only what has
    // really been written when the event goes out. Other events are passed over, and returning
    // true reports the batch as sent.
    bool Send(std::span<const engine::AnalyticsEvent> events, std::string&) override {
        for (const auto& e : events) {
            if (e.name != "level_finish") continue;
            const auto save = engine::SaveFile::OpenPath(_file);
            money = save->Load<int>("money", -1).value;
            level = save->Load<int>("current_level", -1).value;
        }
        return true;
    }
    // -1 serves both as the starting value and as the default for a missing key, so an event never
    // sent or a value never saved fails the comparison.
    int money = -1, level = -1;

  private:
    std::filesystem::path _file;
};

// A win is in the file before "level_finish" is reported, with the banked hearts and the
// next level, so a crash or a kill from then on keeps it; a loss writes the level as it was.
TEST_F(FinishPanelTest, TheResultIsInTheFileWhenItIsReported) {
    struct Case {
        bool win;
        int money;
        int level;
    };
    for (const Case c : {Case{true, 30 + 40, 5}, Case{false, 30, 4}}) {
        SCOPED_TRACE(c.win);
        std::filesystem::remove_all(root / "save");
        Open(4);
        StorageModule::SetValue<int>("money", 30);
        // The transport is shared so that the test can still read what it recorded after handing
        // it to Analytics.
        auto save = std::make_shared<SaveAtSend>(root / "save" / "LocalSave.es3");
        engine::Analytics::SetTransport(save);
        // Both cases pass 40 hearts. The win stores 30 + 40 = 70 and level 5, while the loss must
        // ignore the 40 and keep 30 and level 4.
        panel->Show(c.win, 40);
        EXPECT_EQ(save->money, c.money);
        EXPECT_EQ(save->level, c.level);
        engine::Analytics::ResetForTests();
        host.reset();
    }
}

// Counters at the top of int stay there; a level number below 1 in the save plays level 1.
TEST_F(FinishPanelTest, ProgressSaturatesAndALevelBelowOneCountsAsOne) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Open(kMax);
    // Only 5 below the top, so adding 120 would overflow, which is undefined for a signed int. The
    // sum has to be limited before it is formed, and the same goes for the step past level kMax.
    StorageModule::SetValue<int>("money", kMax - 5);
    game::HeartMulitplayer::Landed.Raise(120);
    EXPECT_EQ(StorageModule::GetValue<int>("money", 0), kMax);
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), kMax);
    panel->StartNextLevel();
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), kMax);
    host.reset();

    // Zero is the nearest number below the range, and the smallest int is the one where even
    // subtracting 1 would overflow.
    for (const int stored : {0, -7, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(stored);
        std::filesystem::remove_all(root / "save");
        engine::Analytics::ResetForTests();
        // The controller, the HUD and the panel are all in this scene because each shows or
        // reports the level number, and all of them must settle on 1.
        WriteScene({kStorage, Controller(3), kPlayer, Generated({}), kHud, kFinish});
        log.Clear();
        Play(stored);
        EXPECT_NE(Find("Level1"), nullptr);
        EXPECT_EQ(Find("Label")->GetComponent<engine::ScreenText>()->Text(), "ROUND 1");
        // At least one warning, not exactly one, so the test does not fix how many readers of the
        // number report it.
        EXPECT_GE(log.Count(engine::LogLevel::Warning, "current_level"), 1);
        host->GetWorld().FindObjectsOfType<game::FinishGroup>().at(0)->Show(false, 0);
        EXPECT_EQ(Events("level_start").at(0)["params"]["level_number"], 1);
        EXPECT_EQ(Events("level_finish").at(0)["params"]["level_number"], 1);
        host.reset();
    }
}

// Restart after a win plays the won level again.
TEST_F(FinishPanelTest, RestartAfterAWinReplaysTheLevel) {
    Open(3);
    panel->Show(true, 10);
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 4);
    // The win has already stored 4, so restarting must go back to the level played instead of
    // keeping the stored number, as it can after a loss.
    panel->RestartLevel();
    EXPECT_EQ(StorageModule::GetValue<int>("current_level", 0), 3);
}

TEST_F(FinishPanelTest, HideFadesOutThenClosesThePanel) {
    Open(1);
    panel->Show(true, 0);
    // Lets the fade in finish, so that Hide starts from a fully visible panel.
    host->Step(15);
    panel->Hide();
    EXPECT_TRUE(Find("Finish")->GetComponent<engine::Canvas>()->Enabled());  // until the fade ends
    host->Step(15);
    EXPECT_NEAR(Find("Finish")->GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f, kTol);
    EXPECT_FALSE(Find("Finish")->GetComponent<engine::Canvas>()->Enabled());
    // Closing also switches both pages off, so the next Show starts from the state in which the
    // panel was authored.
    EXPECT_FALSE(Active("Win"));
    EXPECT_FALSE(Active("Lose"));
}

}  // namespace
