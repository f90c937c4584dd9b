#pragma once
// The generated level: its ground and fixed objects are authored in the level scene; this
// lays out the population afresh on every start. It walks the ordered spawn points, places
// a character every few points with a random gap (each with a proximity trigger that wakes
// it when the archer comes near) and scatters props, never the same prop twice in a row.
#include <vector>

#include <glm/vec3.hpp>

#include "scene/component.h"
#include "scene/node.h"
#include "scene/object.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace game {

class Level final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Places characters, their triggers and props.
    void SelectPoints();
    /// The same as SelectPoints.
    void Initialize();
    /// (x, 0, 0) with x in [-1.25, 1.25].
    glm::vec3 GetOffsetX() const;
    /// (x, 0, z) with x in [-0.75, 0.75], then z in [2, 4].
    glm::vec3 GetOffsetXZ() const;
    int ExPropIndex() const { return _exPropIndex; }

  private:
    /// Places a character and its trigger on `point`; answers the gap to the next one.
    int PlaceCharacter(engine::Node& point, int step);
    void PlaceProp(engine::Node& point);

    std::vector<engine::Handle<engine::GameObject>> _spawnPoints;
    std::vector<engine::TemplateRef> _characters;
    std::vector<engine::TemplateRef> _props;
    engine::Handle<engine::GameObject> _characterHolder;
    engine::Handle<engine::GameObject> _propsHolder;
    int _charactersOnLevel = 10;
    int _characterOffsetCount = 2;
    float _propSpawnChance = 0.2f;
    engine::TemplateRef _enableGameobjectOnDistance;
    engine::Handle<engine::GameObject> _characterAim;
    int _exPropIndex = -1;
};

}  // namespace game
