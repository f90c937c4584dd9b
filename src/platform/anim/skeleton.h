#pragma once
// A character's skeleton: its bones are scene objects of its hierarchy, known by name, and
// a humanoid map says which of them plays which part of a human body, so that code can ask
// for "the chest" whatever the model calls it.
#include <string>
#include <string_view>
#include <vector>

#include "scene/component.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};

/// Bone name of each human body part; empty: the model has no such bone.
struct HumanoidMap {
    std::string hips, spine, chest, upperChest, neck, head;
    std::string leftUpperArm, leftLowerArm, leftHand;
    std::string rightUpperArm, rightLowerArm, rightHand;
    std::string leftUpperLeg, leftLowerLeg, leftFoot;
    std::string rightUpperLeg, rightLowerLeg, rightFoot;

    const std::string& NameOf(HumanBone bone) const;
    void SetName(HumanBone bone, std::string name);

    static void Describe(FieldTable<HumanoidMap>& t);
};

struct BoneSlot {
    std::string name;
    Handle<GameObject> node;

    static void Describe(FieldTable<BoneSlot>& t);
};

class Skeleton final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// The bone of that name, or an empty handle.
    Handle<GameObject> Bone(std::string_view name) const;
    /// The bone that the humanoid map names for `part`; empty when the map names none or
    /// the skeleton lacks the bone it names (a warning then).
    Handle<GameObject> HumanBoneNode(HumanBone part) const;
    Handle<GameObject> Chest() const { return HumanBoneNode(HumanBone::Chest); }

    /// Adds the bone, or points an existing name at `node`.
    void SetBone(std::string name, GameObject* node);
    /// Adds every object of the hierarchy below this one (depth first, parents first) under
    /// its own name, keeping bones already known; the first object of a name wins.
    /// Answers how many bones were added.
    int BindHierarchy();
    const std::vector<BoneSlot>& Bones() const { return _bones; }
    const HumanoidMap& Humanoid() const { return _humanoid; }
    void SetHumanoid(HumanoidMap map) { _humanoid = std::move(map); }

    /// With `_bindHierarchy` on, picks up the hierarchy's bones by name.
    void Awake() override;

  private:
    std::vector<BoneSlot> _bones;
    HumanoidMap _humanoid;
    bool _bindHierarchy = true;
};

}  // namespace engine
