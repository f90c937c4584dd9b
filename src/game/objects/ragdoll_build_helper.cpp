#include "game/objects/ragdoll_build_helper.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& RagdollBuildHelper::StaticType() {
    return engine::DefineType<RagdollBuildHelper>("RagdollBuildHelper", [](engine::FieldTable<RagdollBuildHelper>& t) {
        t.Field("_buildOnAwake", &RagdollBuildHelper::_buildOnAwake);
    });
}

void RagdollBuildHelper::CreateRagdoll() {}
engine::Node* RagdollBuildHelper::FindChildren(std::string_view) const { return nullptr; }
void RagdollBuildHelper::Awake() {}

}  // namespace game
