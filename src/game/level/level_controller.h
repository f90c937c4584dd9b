#pragma once
// The start of every level. When the level scene starts it brings up the sound, starts the
// music, reads the stored level number, reports the level start, and builds the level: the
// numbered hand-made template, or the generated level for numbers past the hand-made ones.
#include <string>

#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class CharacterAim;
class Level;

class LevelController final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Resource path of hand-made level n: "Level" + n.
    static std::string HandMadePath(int n);
    int AmountHandMadeLevels() const { return _amountHandMadeLevels; }
    /// The hand-made level built at this start; null when the generated level is played.
    engine::GameObject* HandMadeLevel() const { return _level.Get(); }

    void Start() override;

  private:
    /// Switches the generated level on and lays it out; when even that level has no
    /// springboard, asks the program to stop with status 1.
    void PlayGenerated();
    /// Builds hand-made level n under this node; false (with an error logged) when its
    /// template is missing or broken, or builds a level without a springboard.
    bool PlayHandMade(int n);
    /// Only a springboard ends a level with a win: a level without one (its finale failed
    /// to load) is broken.
    static bool HasSpringboard(const engine::GameObject& level);
    /// Moves the scene's finish point onto the level's child "FinishPoint", since the
    /// player's reference cannot point into a level built at run time.
    void PlaceFinishPoint(engine::GameObject& level);

    engine::Handle<CharacterAim> _characterAim;
    engine::Handle<Level> _generatedLeve;
    int _amountHandMadeLevels = 0;
    engine::Handle<engine::GameObject> _cinematicCamera;
    /// The finish point the player measures its progress to (the scene's object).
    engine::Handle<engine::GameObject> _finishPoint;
    engine::Handle<engine::GameObject> _level;
};

}  // namespace game
