#pragma once
// An animation state machine as authored data: states that each play one clip, and
// transitions between them taken when a trigger is set (or, without a trigger, when the
// state's clip has played through). It lives inside the Animator's fields, so a scene or a
// template file carries it with the character:
//
//   "_controller": {"name": "Archer", "entryState": "walk",
//     "states": [{"name": "walk", "clip": "Walk", "length": 1.0, "loop": true}, ...],
//     "transitions": [{"from": "", "to": "aim", "trigger": "aim"}, ...]}
#include <string>
#include <string_view>
#include <vector>

#include "scene/fields.h"

namespace engine {

struct AnimatorState {
    std::string name;
    /// Name of the clip played; a procedural clip of that name moves the bones (see
    /// anim/clip_registry.h), otherwise the state only keeps time.
    std::string clip;
    /// Length of the clip in seconds.
    float length = 1.0f;
    /// Plays again from the start when it reaches the end.
    bool loop = true;
    /// Playback rate; 1 is the clip's own speed.
    float speed = 1.0f;

    static void Describe(FieldTable<AnimatorState>& t);
};

struct AnimatorTransition {
    /// State it leaves; empty: any state (taken before transitions of the current state).
    std::string from;
    /// State it enters (from its start, also when that is the current state).
    std::string to;
    /// Trigger it waits for, consumed when taken. Empty: taken once the state has played
    /// `exitTime` of its length (not allowed from any state).
    std::string trigger;
    /// Fraction of the state's length after which a transition without trigger is taken.
    float exitTime = 1.0f;

    static void Describe(FieldTable<AnimatorTransition>& t);
};

/// One clip as the state machine lists it.
struct AnimationClipInfo {
    std::string name;
    /// Seconds.
    float length = 0.0f;
};

struct AnimatorController {
    /// Name of the controller, for messages ("Archer").
    std::string name;
    /// State entered first; empty: the first state.
    std::string entryState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    /// Triggers that no transition uses but that the game may set without a warning.
    std::vector<std::string> triggers;

    const std::string& Name() const { return name; }
    /// Every clip of the states, each name once, in the order of the states.
    std::vector<AnimationClipInfo> Clips() const;

    static void Describe(FieldTable<AnimatorController>& t);
};

}  // namespace engine
