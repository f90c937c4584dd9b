#pragma once
// Lays out the row of multiplier tiles of a level's finale: an authoring command, run by the
// tile-row tool (tools/heartgen), whose result is committed as a template.
#include "scene/component.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace game {

class HeartGenerator final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Clones the tile 50 times under this node, at local z = startZ + offsetZ * i for
    /// i = 0, 2, ..., 98, each with the multiplier i + 1 (1, 3, ..., 99). Answers how many
    /// tiles were made (0, with an error, when the tile template is missing).
    int Generate();

    /// Tiles in a row.
    static constexpr int kTileCount = 50;

  private:
    engine::TemplateRef _heart;
    /// Local z of the first tile, in units.
    float startZ = -8.0f;
    /// Spacing factor along local z, in units.
    float offsetZ = 8.0f;
};

}  // namespace game
