/*
 * Lists the fields of the state machine's data under the names that files use, and derives the
 * clip list from the states. A member without a line in its Describe function is not part of that
 * field table.
 */
#include "anim/animator_controller.h"

#include <algorithm>

namespace engine {

void AnimatorState::Describe(FieldTable<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("clip", &AnimatorState::clip);
    t.Field("length", &AnimatorState::length);
    t.Field("loop", &AnimatorState::loop);
    t.Field("speed", &AnimatorState::speed);
}

void AnimatorTransition::Describe(FieldTable<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from);
    t.Field("to", &AnimatorTransition::to);
    t.Field("trigger", &AnimatorTransition::trigger);
    t.Field("exitTime", &AnimatorTransition::exitTime);
}

void AnimatorController::Describe(FieldTable<AnimatorController>& t) {
    t.Field("name", &AnimatorController::name);
    t.Field("entryState", &AnimatorController::entryState);
    t.Field("states", &AnimatorController::states);
    t.Field("transitions", &AnimatorController::transitions);
    t.Field("triggers", &AnimatorController::triggers);
}

// The first state to use a clip decides the listed length: if two states play "Walk" with lengths
// 1.0 and 1.2, one entry with 1.0 comes out. States without a clip are passed over.
std::vector<AnimationClipInfo> AnimatorController::Clips() const {
    std::vector<AnimationClipInfo> clips;
    for (const AnimatorState& s : states) {
        if (s.clip.empty()) continue;
        const bool listed =
            std::any_of(clips.begin(), clips.end(),
                        [&](const AnimationClipInfo& c) { return c.name == s.clip; });
        if (!listed) clips.push_back({s.clip, s.length});
    }
    return clips;
}

}  // namespace engine
