/*
 * Finds bones by name and by human body part. MemberOf ties a part to a string field of
 * HumanoidMap, and both reading and setting a part's name go through it. HumanBoneNode takes that
 * name and looks it up among the slots with Bone. Slots come from the described fields, from
 * SetBone, or from a walk of the hierarchy that Awake starts when the flag is on.
 */
#include "anim/skeleton.h"

#include "base/log.h"

namespace engine {
namespace {
// Answers a pointer to member rather than a string, so that one switch serves both the const read
// and the write. A new part needs a case here as well as a field and a line in Describe. A value
// outside the enum gives null.
std::string HumanoidMap::*MemberOf(HumanBone bone) {
    switch (bone) {
        case HumanBone::Hips:
            return &HumanoidMap::hips;
        case HumanBone::Spine:
            return &HumanoidMap::spine;
        case HumanBone::Chest:
            return &HumanoidMap::chest;
        case HumanBone::UpperChest:
            return &HumanoidMap::upperChest;
        case HumanBone::Neck:
            return &HumanoidMap::neck;
        case HumanBone::Head:
            return &HumanoidMap::head;
        case HumanBone::LeftUpperArm:
            return &HumanoidMap::leftUpperArm;
        case HumanBone::LeftLowerArm:
            return &HumanoidMap::leftLowerArm;
        case HumanBone::LeftHand:
            return &HumanoidMap::leftHand;
        case HumanBone::RightUpperArm:
            return &HumanoidMap::rightUpperArm;
        case HumanBone::RightLowerArm:
            return &HumanoidMap::rightLowerArm;
        case HumanBone::RightHand:
            return &HumanoidMap::rightHand;
        case HumanBone::LeftUpperLeg:
            return &HumanoidMap::leftUpperLeg;
        case HumanBone::LeftLowerLeg:
            return &HumanoidMap::leftLowerLeg;
        case HumanBone::LeftFoot:
            return &HumanoidMap::leftFoot;
        case HumanBone::RightUpperLeg:
            return &HumanoidMap::rightUpperLeg;
        case HumanBone::RightLowerLeg:
            return &HumanoidMap::rightLowerLeg;
        case HumanBone::RightFoot:
            return &HumanoidMap::rightFoot;
    }
    return nullptr;
}

// Takes each child before the child's own children and leaves out the starting node itself. Given
// a child A that holds a B, followed by a second B, the slots become A and the B under A; the
// later B is skipped.
void Collect(const Node& node, std::vector<BoneSlot>& bones, int& added) {
    for (const Node* child : node.Children()) {
        const std::string& name = child->Owner().Name();
        bool known = false;
        // Slots added earlier in this walk sit in the same vector, so one check covers both bones
        // known beforehand and names repeated in the hierarchy.
        for (const BoneSlot& b : bones) known = known || b.name == name;
        if (!known) {
            bones.push_back({name, &child->Owner()});
            ++added;
        }
        // Goes down even when the child itself was skipped, so that its descendants can still be
        // added.
        Collect(*child, bones, added);
    }
}
}  // namespace

const std::string& HumanoidMap::NameOf(HumanBone bone) const {
    // Serves a value outside the enum, which then reads like a part without a bone.
    static const std::string none;
    auto member = MemberOf(bone);
    return member ? this->*member : none;
}

void HumanoidMap::SetName(HumanBone bone, std::string name) {
    if (auto member = MemberOf(bone)) this->*member = std::move(name);
}

void HumanoidMap::Describe(FieldTable<HumanoidMap>& t) {
    t.Field("hips", &HumanoidMap::hips);
    t.Field("spine", &HumanoidMap::spine);
    t.Field("chest", &HumanoidMap::chest);
    t.Field("upperChest", &HumanoidMap::upperChest);
    t.Field("neck", &HumanoidMap::neck);
    t.Field("head", &HumanoidMap::head);
    t.Field("leftUpperArm", &HumanoidMap::leftUpperArm);
    t.Field("leftLowerArm", &HumanoidMap::leftLowerArm);
    t.Field("leftHand", &HumanoidMap::leftHand);
    t.Field("rightUpperArm", &HumanoidMap::rightUpperArm);
    t.Field("rightLowerArm", &HumanoidMap::rightLowerArm);
    t.Field("rightHand", &HumanoidMap::rightHand);
    t.Field("leftUpperLeg", &HumanoidMap::leftUpperLeg);
    t.Field("leftLowerLeg", &HumanoidMap::leftLowerLeg);
    t.Field("leftFoot", &HumanoidMap::leftFoot);
    t.Field("rightUpperLeg", &HumanoidMap::rightUpperLeg);
    t.Field("rightLowerLeg", &HumanoidMap::rightLowerLeg);
    t.Field("rightFoot", &HumanoidMap::rightFoot);
}

void BoneSlot::Describe(FieldTable<BoneSlot>& t) {
    t.Field("name", &BoneSlot::name);
    t.Field("node", &BoneSlot::node);
}

const TypeInfo& Skeleton::StaticType() {
    return DefineType<Skeleton>("Skeleton", [](FieldTable<Skeleton>& t) {
        t.Field("_bones", &Skeleton::_bones);
        t.Field("_humanoid", &Skeleton::_humanoid);
        t.Field("_bindHierarchy", &Skeleton::_bindHierarchy);
    });
}

// The first slot of the name wins. Its handle is given as stored, so the caller must still check
// that the object is alive.
Handle<GameObject> Skeleton::Bone(std::string_view name) const {
    for (const BoneSlot& b : _bones)
        if (b.name == name) return b.node;
    return {};
}

Handle<GameObject> Skeleton::HumanBoneNode(HumanBone part) const {
    const std::string& name = _humanoid.NameOf(part);
    // A model may lack a part, so an unmapped one is an ordinary answer and gives no warning.
    if (name.empty()) return {};
    Handle<GameObject> bone = Bone(name);
    // Covers a name without a slot as well as a slot whose object is gone.
    if (!bone.IsAlive())
        Log::Warning("Skeleton: the humanoid map names the bone '" + name + "', which is missing",
                     GetGameObject().Path());
    return bone;
}

void Skeleton::SetBone(std::string name, GameObject* node) {
    for (BoneSlot& b : _bones) {
        if (b.name == name) {
            b.node = node;
            return;
        }
    }
    _bones.push_back({std::move(name), node});
}

// A repeated call adds only names not yet known and answers 0 when there are none. A known name
// keeps its slot even if its object is gone; SetBone can point it at another.
int Skeleton::BindHierarchy() {
    int added = 0;
    Collect(GetNode(), _bones, added);
    return added;
}

void Skeleton::Awake() {
    // Slots filled before this call keep their objects, since the walk skips known names.
    if (_bindHierarchy) BindHierarchy();
}

}  // namespace engine
