/*
 * Starts the music, reports the level start and builds the level for the stored number, with the
 * generated level standing in when a hand-made one fails. PlayHandMade checks in stages and moves
 * the player, the camera and the finish point only once the level has passed, so a false return
 * leaves them untouched for PlayGenerated. Both paths require a springboard; when the generated
 * level lacks one too, the program is asked to stop.
 */
#include "game/level/level_controller.h"

#include "analytics/analytics.h"
#include "audio/audio_controller.h"
#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/level/level.h"
#include "game/level/level_hand_made.h"
#include "game/level/progress.h"
#include "game/objects/trampline.h"
#include "loop/application.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/resources.h"
#include "scene/world.h"
#include "tween/node_tweens.h"

namespace game {

namespace {
// The hand-made level sits this far along the controller's local z axis.
constexpr float kLevelOffsetZ = 20.0f;
// The cinematic camera starts this far behind the player's start point along z.
constexpr float kCinematicBehind = 11.0f;
}  // namespace

const engine::TypeInfo& LevelController::StaticType() {
    return engine::DefineType<LevelController>(
        "LevelController", [](engine::FieldTable<LevelController>& t) {
            t.Field("_characterAim", &LevelController::_characterAim);
            t.Field("_generatedLeve", &LevelController::_generatedLeve);
            t.Field("_amountHandMadeLevels", &LevelController::_amountHandMadeLevels);
            t.Field("_cinematicCamera", &LevelController::_cinematicCamera);
            t.Field("_finishPoint", &LevelController::_finishPoint);
        });
}

std::string LevelController::HandMadePath(int n) {
    return "Level" + std::to_string(n);
}

void LevelController::Start() {
    Korvane::Audio::AudioController::Initialize();
    Korvane::Audio::AudioController::PlayMusic("Tandrelle", 1.0f, true);

    const int n = Progress::CurrentLevel();
    engine::AnalyticsParams params;
    params.Set("level_number", n);
    engine::Analytics::ReportEvent("level_start", std::move(params));
    // Sent before the level is built, so the start is reported even when building fails and the
    // program stops.
    engine::Analytics::SendImmediately();

    // With 5 hand-made levels, numbers 1 to 5 try their template and 6 onwards go straight to the
    // generated level. CurrentLevel answers at least 1, so no lower bound is needed.
    if (n > _amountHandMadeLevels) {
        PlayGenerated();
        return;
    }
    if (!PlayHandMade(n)) PlayGenerated();
}

bool LevelController::PlayHandMade(int n) {
    const std::string path = HandMadePath(n);
    // A missing or broken level must not leave the player in an empty world.
    const engine::Template* tpl =
        engine::Resources::Exists(path) ? engine::Resources::LoadTemplate(path) : nullptr;
    // The template itself is inspected first, so one without the expected component is turned down
    // before anything is built.
    const engine::GameObject* root = tpl ? tpl->Root() : nullptr;
    if (!root || !root->GetComponent<LevelHandMade>()) {
        engine::Log::Error("LevelController: no level template '" + path +
                           "'; playing the generated level");
        return false;
    }

    engine::GameObject* level = engine::Instantiate(*tpl);
    if (!level) {
        engine::Log::Error("LevelController: level template '" + path +
                           "' could not be built; playing the generated level");
        return false;
    }
    // Checked on the built level, since the finale that carries the springboard can fail to be
    // placed even when the template itself loads.
    if (!HasSpringboard(*level)) {
        engine::Log::Error("LevelController: level '" + path +
                           "' has no springboard, so it could never end (its finale was not "
                           "placed); playing the generated level");
        // The rejected level must go, or it would stand in the scene together with the generated
        // one.
        engine::Destroy(level);
        return false;
    }
    // Parent first, then the local position, so that the offset is measured from this controller.
    // Both come before any position inside the level is read, because the start point and the
    // finish mark move with it.
    level->GetNode().SetParent(&GetNode(), true);
    level->GetNode().SetLocalPosition({0.0f, 0.0f, kLevelOffsetZ});
    // Stored only after the checks, so HandMadeLevel() stays null when this method answers false.
    _level = level;

    // Used without a null check because the template's root was found to have this component
    // above.
    auto* handMade = level->GetComponent<LevelHandMade>();
    engine::Node* start = handMade->MainCharacterStartPos();
    if (!start) {
        engine::Log::Warning("LevelController: level '" + path +
                             "' has no start point; the player stays where the scene put it");
    } else {
        if (CharacterAim* aim = _characterAim.Get()) aim->GetNode().SetPosition(start->Position());
        // With the start point at z = 21 the camera goes to 21 - 11 = 10.
        if (engine::GameObject* cam = _cinematicCamera.Get())
            engine::Tween::MoveZ(cam->GetNode(), start->Position().z - kCinematicBehind, 0.0f);
    }
    PlaceFinishPoint(*level);
    return true;
}

// Reads the mark's world position, so it has to run after the level has been moved to its place. A
// scene without a finish object is accepted silently; a level without a mark gets a warning.
void LevelController::PlaceFinishPoint(engine::GameObject& level) {
    engine::GameObject* finish = _finishPoint.Get();
    if (!finish) return;
    engine::Node* mark = level.GetNode().Find("FinishPoint");
    if (!mark) {
        engine::Log::Warning("LevelController: level '" + level.Name() +
                             "' has no FinishPoint; the finish stays where the scene put it");
        return;
    }
    finish->GetNode().SetPosition(mark->Position());
}

void LevelController::PlayGenerated() {
    Level* level = _generatedLeve.Get();
    if (!level) {
        engine::Log::Error("LevelController: no generated level in the scene");
        return;
    }
    level->GetGameObject().SetActive(true);
    level->SelectPoints();
    // Looked for only after the level has been switched on and laid out, so the search sees the
    // level as it will be played.
    if (!HasSpringboard(level->GetGameObject())) {
        // No level is left to fall back on: stopping beats a run that never ends.
        const std::string why =
            "the generated level has no springboard either (its finale was not placed), so "
            "no level can end";
        engine::Log::Error("LevelController: " + why);
        engine::Application::Quit(1, why);
    }
}

bool LevelController::HasSpringboard(const engine::GameObject& level) {
    return level.GetComponentInChildren<Trampline>(true) != nullptr;
}

}  // namespace game
