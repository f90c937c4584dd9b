#pragma once
// The animation state machine of a character. It plays one state at a time; setting a
// trigger makes the next update take a transition waiting for it (any-state transitions
// first, then those of the current state, in authored order), at most one per update. A
// trigger stays set until a transition consumes it or it is reset.
//
// The animation system advances every enabled animator once per frame, after the routines
// and before the late updates, so that code running later in the frame (the chest aiming)
// can override the pose. A disabled animator keeps its state and its pose (a ragdoll takes
// the bones over).
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anim/animator_controller.h"
#include "anim/clip_registry.h"
#include "anim/skeleton.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

class Animator final : public Component {
  public:
    static const TypeInfo& StaticType();

    const AnimatorController& Controller() const { return _controller; }
    /// Replaces the state machine; it starts again at its entry state, triggers cleared.
    void SetController(AnimatorController controller);
    /// The controller's name and clips, as the clip-length lookup reads them.
    const std::string& Name() const { return _controller.name; }
    std::vector<AnimationClipInfo> Clips() const { return _controller.Clips(); }

    /// Sets a trigger of the controller. A name the controller does not know is ignored
    /// with a warning (once per name).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    /// Name of the state playing; empty when the controller has no states.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view name) const { return CurrentState() == name; }
    /// Seconds of clip time played in the current state (the state's speed applied).
    float StateTime() const { return _time; }
    /// Clip time over the clip's length: a looping state counts on past 1 (2.5 is half
    /// way through the third loop); a one-shot one stops at 1.
    float NormalizedTime() const;
    /// Jumps to a state, from its start; an unknown name is refused with an error.
    void Play(std::string_view state);

    /// Moves the machine on by `seconds` of game time, takes a transition if one is due,
    /// and poses the bones. The animation system calls it; tests may too.
    void Advance(float seconds);

    /// The bone of the skeleton on this object that plays `part`; empty (with a warning)
    /// when the object has no skeleton.
    Handle<GameObject> HumanBoneNode(HumanBone part) const;
    Handle<GameObject> Chest() const { return HumanBoneNode(HumanBone::Chest); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Transition {
        int from;  // -1: any state
        int to;
        int trigger;  // -1: at exit time
        float exitTime;
    };

    void Prepare();
    int FindState(std::string_view name) const;
    int FindTrigger(std::string_view name) const;
    void Enter(int state);
    int PickTransition() const;
    void Pose();

    AnimatorController _controller;

    // Built from the controller by Prepare.
    bool _prepared = false;
    std::vector<Transition> _transitions;
    std::vector<std::string> _triggerNames;
    std::vector<char> _triggerSet;
    std::vector<std::string> _warned;

    int _state = -1;
    float _time = 0.0f;
    std::shared_ptr<const ProceduralClip> _clip;
    std::vector<Handle<GameObject>> _clipBones;
    std::vector<glm::quat> _pose;  // reused every frame
};

}  // namespace engine
