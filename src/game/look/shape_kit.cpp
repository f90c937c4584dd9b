/*
 * Supplies the steps that look builders share: colours from hex numbers, child objects, and sized
 * and coloured mesh components on them.
 */
#include "game/look/shape_kit.h"

#include <algorithm>
#include <glm/common.hpp>

#include "scene/node.h"

namespace look {

glm::vec4 Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
            1.0f};
}

glm::vec4 Greyed(const glm::vec4& c) {
    // Weighted brightness, which the next step squeezes into 0.16 to 0.66 before the blue tint:
    // white gives 0.66 and ends near 0.54, 0.61, 0.81.
    const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Blue-grey, darker than any happy colour: a sad character reads as one from afar.
    const float g = 0.16f + luma * 0.5f;
    return {g * 0.82f, g * 0.92f, g * 1.22f, c.a};
}

engine::GameObject* Bone(engine::GameObject& parent, const std::string& name, glm::vec3 local) {
    engine::GameObject* o = engine::GameObject::Create(name);
    // Copied once, from the layer the parent has at this moment.
    o->SetLayer(parent.Layer());
    o->GetNode().SetParent(&parent.GetNode(), false);
    o->GetNode().SetLocalPosition(local);
    return o;
}

// Returns null when the component cannot be added. Negative sizes, as a negative stretch would
// give, are clamped to 0.
engine::MeshRenderer* Part(engine::GameObject& owner, engine::PrimitiveShape shape, glm::vec3 size,
                           glm::vec3 offset, const glm::vec4& color, glm::vec3 degrees) {
    auto* r = owner.AddComponent<engine::MeshRenderer>();
    if (!r) return nullptr;
    r->SetShape(shape);
    r->SetSize(glm::max(size, glm::vec3(0.0f)));
    r->SetOffset(offset);
    r->SetColor(color);
    if (degrees != glm::vec3(0.0f)) r->SetRotation(engine::EulerToQuat(degrees));
    return r;
}

}  // namespace look
