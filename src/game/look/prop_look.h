#pragma once
// The look of a level object, built from primitive shapes under a child object "Look" when
// the object wakes: the ground with its path, gates, keys, lava pools and their anchors,
// the springboard, pop-up targets, multiplier tiles (with their label), arrows, and the
// scenery (trees, bushes, hills, clouds). The look can spin and bob, as keys do to be seen.
// A clone keeps the look it was made with.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "scene/component.h"
#include "scene/enum_names.h"
#include "scene/type_registry.h"

namespace look {

enum class PropKind {
    Ground = 0,
    Gate = 1,
    Key = 2,
    Lava = 3,
    LavaAnchor = 4,
    Springboard = 5,
    PopUpTarget = 6,
    MultiplierTile = 7,
    Tree = 8,
    Bush = 9,
    Cloud = 10,
    Hill = 11,
    Arrow = 12,
};

class PropLook final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    PropKind Kind() const { return _kind; }
    /// Main colour; alpha 0 keeps the kind's own colour.
    const glm::vec4& Color() const { return _color; }
    /// Stretch of the kind's own size along x, y and z.
    const glm::vec3& Size() const { return _size; }
    /// Text on the prop (a multiplier tile's "x3").
    const std::string& Label() const { return _label; }

    void Awake() override;
    void Update() override;

  private:
    PropKind _kind = PropKind::Ground;
    glm::vec4 _color{0.0f};
    glm::vec3 _size{1.0f};
    std::string _label;
    /// Turns per second of the look about its up axis, in degrees.
    float _spin = 0.0f;
    /// Height of its up-and-down float in units, and seconds per float.
    float _bob = 0.0f;
    float _bobPeriod = 2.0f;
    engine::Handle<engine::GameObject> _look;
    float _time = 0.0f;
};

}  // namespace look

namespace engine {

template <>
struct EnumNames<look::PropKind> {
    static constexpr const char* names[] = {
        "Ground",         "Gate", "Key",  "Lava",  "LavaAnchor", "Springboard", "PopUpTarget",
        "MultiplierTile", "Tree", "Bush", "Cloud", "Hill",       "Arrow"};
};

}  // namespace engine
