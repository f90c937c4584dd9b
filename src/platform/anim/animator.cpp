/*
 * Runs a state machine over authored data. Prepare turns the controller's names into indices once,
 * and the later steps work on those. Each Advance moves the clock, lets PickTransition choose at
 * most one transition, enters its target, and has Pose sample the clip into the bones. Enter sets
 * state, clock, clip and bone handles together, so they match each other. Enabling and disabling
 * only join and leave the shared list of animators.
 */
#include "anim/animator.h"

#include <algorithm>
#include <cmath>

#include "anim/animator_list.h"
#include "base/log.h"

namespace engine {

const TypeInfo& Animator::StaticType() {
    return DefineType<Animator>("Animator", [](FieldTable<Animator>& t) {
        t.Field("_controller", &Animator::_controller);
    });
}

void Animator::SetController(AnimatorController controller) {
    _controller = std::move(controller);
    // The transitions still hold indices into the old controller; clearing the flag makes Prepare
    // rebuild them.
    _prepared = false;
    Prepare();
}

void Animator::Awake() {
    Prepare();
}
void Animator::OnEnable() {
    detail::AddAnimator(*this);
}
void Animator::OnDisable() {
    detail::RemoveAnimator(*this);
}

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _controller.states.size(); ++i)
        if (_controller.states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindTrigger(std::string_view name) const {
    for (std::size_t i = 0; i < _triggerNames.size(); ++i)
        if (_triggerNames[i] == name) return static_cast<int>(i);
    return -1;
}

void Animator::Prepare() {
    if (_prepared) return;
    _prepared = true;
    const std::string where = GetGameObject().Path();
    const std::string who = "Animator[" + _controller.name + "]: ";
    _transitions.clear();
    _triggerNames.clear();
    _warned.clear();
    auto addTrigger = [&](const std::string& name) {
        if (FindTrigger(name) < 0) _triggerNames.push_back(name);
        return FindTrigger(name);
    };
    for (const std::string& t : _controller.triggers) addTrigger(t);
    for (const AnimatorTransition& t : _controller.transitions) {
        // An empty source becomes -1 for any state, which is also what FindState gives for an
        // unknown name, so the check below looks at the text as well.
        const int from = t.from.empty() ? -1 : FindState(t.from);
        const int to = FindState(t.to);
        if ((!t.from.empty() && from < 0) || to < 0) {
            Log::Error(who + "a transition names the unknown state '" + (to < 0 ? t.to : t.from) +
                           "'; it is left out",
                       where);
            continue;
        }
        // PickTransition uses the trigger of an any-state transition as an index without checking
        // it, so one with trigger -1 must not enter the list.
        if (t.trigger.empty() && from < 0) {
            Log::Error(who + "a transition from any state needs a trigger; the one to '" + t.to +
                           "' is left out",
                       where);
            continue;
        }
        const int trigger = t.trigger.empty() ? -1 : addTrigger(t.trigger);
        _transitions.push_back({from, to, trigger, t.exitTime});
    }
    // Sized after the listed triggers and those of the transitions are both known, so each trigger
    // index has a flag. All start unset.
    _triggerSet.assign(_triggerNames.size(), 0);

    int entry = _controller.states.empty() ? -1 : 0;
    if (!_controller.entryState.empty()) {
        const int named = FindState(_controller.entryState);
        if (named < 0 && !_controller.states.empty())
            Log::Error(
                who + "no entry state '" + _controller.entryState + "'; the first state is used",
                where);
        if (named >= 0) entry = named;
    }
    // Without states nothing is entered below, and -1 keeps Advance, CurrentState and
    // NormalizedTime from indexing an empty list.
    _state = -1;
    _clip.reset();
    if (entry >= 0) Enter(entry);
}

void Animator::SetTrigger(std::string_view name) {
    Prepare();
    const int t = FindTrigger(name);
    if (t >= 0) {
        _triggerSet[t] = 1;
        return;
    }
    if (std::find(_warned.begin(), _warned.end(), name) != _warned.end()) return;
    // Prepare clears this list when it rebuilds, so a new controller warns afresh.
    _warned.emplace_back(name);
    Log::Warning("Animator[" + _controller.name + "]: no trigger '" + std::string(name) + "'",
                 GetGameObject().Path());
}

void Animator::ResetTrigger(std::string_view name) {
    Prepare();
    if (const int t = FindTrigger(name); t >= 0) _triggerSet[t] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int t = FindTrigger(name);
    return t >= 0 && t < static_cast<int>(_triggerSet.size()) && _triggerSet[t];
}

const std::string& Animator::CurrentState() const {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    return _state >= 0 ? _controller.states[_state].name : none;
}

float Animator::NormalizedTime() const {
    if (_state < 0) return 0.0f;
    const AnimatorState& s = _controller.states[_state];
    if (!(s.length > 0.0f)) return 1.0f;  // a clip without length is over at once
    // With a length of 2 and 5 seconds played, a looping state gives 2.5 and a one-shot gives 1.
    const float n = _time / s.length;
    return s.loop ? n : std::min(n, 1.0f);
}

void Animator::Play(std::string_view state) {
    Prepare();
    const int s = FindState(state);
    if (s < 0) {
        Log::Error("Animator[" + _controller.name + "]: no state '" + std::string(state) + "'",
                   GetGameObject().Path());
        return;
    }
    Enter(s);
}

// Entering the current state restarts it, as the clock goes to zero in any case. The registry is
// asked only here: a clip registered or replaced while the state plays takes effect at the next
// entry. `state` must be a valid index.
void Animator::Enter(int state) {
    _state = state;
    _time = 0.0f;
    const AnimatorState& s = _controller.states[state];
    _clip = s.clip.empty() ? nullptr : ClipRegistry::Find(s.clip);
    _clipBones.clear();
    if (!_clip) return;
    const Skeleton* skeleton = GetComponent<Skeleton>();
    // One handle per clip bone, empty where the skeleton or the bone is missing, so that indices
    // match the rotations the clip fills. The handles are not looked up again until the next
    // entry, so the skeleton must know its bones by now.
    for (const std::string& bone : _clip->bones)
        _clipBones.push_back(skeleton ? skeleton->Bone(bone) : Handle<GameObject>());
    _pose.resize(_clipBones.size());
}

// Answers an index into _transitions, or -1. The first loop puts any-state transitions ahead of
// the current state's, even of those authored earlier. In the second, a transition without trigger
// goes by time: exitTime 0.9 on a length of 2 is due from 1.8 seconds of clip time.
int Animator::PickTransition() const {
    for (std::size_t i = 0; i < _transitions.size(); ++i) {
        const Transition& t = _transitions[i];
        if (t.from < 0 && _triggerSet[t.trigger]) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < _transitions.size(); ++i) {
        const Transition& t = _transitions[i];
        if (t.from != _state) continue;
        if (t.trigger >= 0 ? _triggerSet[t.trigger] != 0 : NormalizedTime() >= t.exitTime)
            return static_cast<int>(i);
    }
    return -1;
}

void Animator::Advance(float seconds) {
    Prepare();
    if (_state < 0) return;
    const AnimatorState& s = _controller.states[_state];
    // A zero, negative or non-finite step leaves the clock alone, but a due transition is still
    // taken and the pose still written. A step of 0.1 at speed 2 adds 0.2.
    if (std::isfinite(seconds) && seconds > 0.0f) _time += seconds * s.speed;
    if (const int i = PickTransition(); i >= 0) {
        const Transition& t = _transitions[i];
        // Cleared here, as a trigger left set could fire a transition again at the next update.
        if (t.trigger >= 0) _triggerSet[t.trigger] = 0;
        Enter(t.to);
    }
    Pose();
}

void Animator::Pose() {
    if (!_clip) return;
    const AnimatorState& s = _controller.states[_state];
    // A negative speed can take the clock below zero; the clip then gets time 0. With a length of
    // 2 and 5 seconds played, a looping clip is sampled at 1 and a one-shot at 2.
    float t = std::max(_time, 0.0f);
    if (!(s.length > 0.0f))
        t = 0.0f;
    else if (s.loop)
        t = std::fmod(t, s.length);
    else
        t = std::min(t, s.length);
    // Loading the current rotations first lets a bone that the clip leaves untouched keep its own.
    // Slots of missing bones are neither refreshed here nor written back below.
    for (std::size_t i = 0; i < _clipBones.size(); ++i)
        if (const GameObject* bone = _clipBones[i].Get())
            _pose[i] = bone->GetNode().LocalRotation();
    // Keep the clip alive through the call: its code may register a replacement.
    const std::shared_ptr<const ProceduralClip> clip = _clip;
    clip->sample(t, std::span<glm::quat>(_pose));
    // The handles are resolved again because a bone may be gone once the clip's code has run.
    for (std::size_t i = 0; i < _clipBones.size(); ++i)
        if (GameObject* bone = _clipBones[i].Get()) bone->GetNode().SetLocalRotation(_pose[i]);
}

Handle<GameObject> Animator::HumanBoneNode(HumanBone part) const {
    const Skeleton* skeleton = GetComponent<Skeleton>();
    if (!skeleton) {
        Log::Warning("Animator[" + _controller.name + "]: no skeleton on this object",
                     GetGameObject().Path());
        return {};
    }
    return skeleton->HumanBoneNode(part);
}

}  // namespace engine
