#pragma once
// Which physics layers meet which. Symmetric; every pair meets unless switched off.
#include <array>

#include "physics/physics_types.h"

namespace engine {

class LayerMatrix {
  public:
    LayerMatrix() { _rows.fill(Layers::kAll); }

    /// Whether colliders on layers `a` and `b` touch and see each other; false for a
    /// number outside 0..31.
    bool Meets(int a, int b) const;
    /// Switches the pair on or off (both orders); refuses layers outside 0..31 with an error.
    void Set(int a, int b, bool meet);
    /// The layers that `layer` meets; none for a number outside 0..31.
    LayerMask Row(int layer) const;

  private:
    std::array<LayerMask, 32> _rows;
};

}  // namespace engine
