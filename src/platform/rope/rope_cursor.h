#pragma once
// A length cursor: the game's handle for changing a rope's length. It pays out or takes
// in rope at its source position, so that the rope grows or shrinks there and the rest of
// it keeps its particles.
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

class RopeActor;

class RopeCursor final : public Component {
  public:
    static const TypeInfo& StaticType();
    RopeCursor() = default;

    /// The rope it changes: the one it names, or else the rope actor on its own object.
    RopeActor* Rope() const;
    void SetRope(RopeActor* rope);

    /// Where along the rope length is paid out and taken in: 0 at the first end, 1 at the
    /// second. Values outside 0..1 are clamped, with an error.
    float SourcePosition() const { return _sourcePosition; }
    void SetSourcePosition(float position);
    /// Asks the rope for a rest length in m (see RopeActor::ChangeLength).
    void ChangeLength(float length);

  private:
    Handle<RopeActor> _rope;
    float _sourcePosition = 0.5f;
};

}  // namespace engine
