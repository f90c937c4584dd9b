/*
 * Builds a row of multiplier tiles by cloning one template under this node, placing each clone and
 * giving it its number.
 */
#include "game/objects/heart_generator.h"

#include "base/log.h"
#include "game/objects/heart_mulitplayer.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace game {

const engine::TypeInfo& HeartGenerator::StaticType() {
    // startZ and offsetZ are fixed by the class, not authored.
    return engine::DefineType<HeartGenerator>(
        "HeartGenerator",
        [](engine::FieldTable<HeartGenerator>& t) { t.Field("_heart", &HeartGenerator::_heart); });
}

int HeartGenerator::Generate() {
    const engine::Template* tile = _heart.Get();
    // The component is checked on the template once, which is why the loop calls Init on each
    // clone without a null test.
    if (!tile || !tile->Root() || !tile->Root()->GetComponent<HeartMulitplayer>()) {
        engine::Log::Error("HeartGenerator: no multiplier tile template on '" +
                           GetGameObject().Path() + "'");
        return 0;
    }
    int made = 0;
    // Steps of two put the tiles 16 units apart: i = 0 gives z = -8 and x1, i = 2 gives z = 8 and
    // x3, i = 98 gives z = 776 and x99.
    for (int i = 0; i < 2 * kTileCount; i += 2) {
        engine::GameObject* clone = engine::Instantiate(*tile, &GetNode());
        // A failed clone ends the row early, and the count returned is then below 50.
        if (!clone) break;
        clone->GetNode().SetLocalPosition({0.0f, 0.0f, startZ + offsetZ * static_cast<float>(i)});
        clone->GetComponent<HeartMulitplayer>()->Init(i + 1);
        ++made;
    }
    return made;
}

}  // namespace game
