#pragma once
// The characters' animations, as procedural clips of the bone rotations, and the state
// machines that play them. Characters: "idle", six dances "dance1" ... "dance6" and
// "sadWalking", each entered by the trigger of its name. The archer: "walk" (its entry),
// "aim", "shot", "land", "fall", "ropeFly", "fly" and "dance", likewise.
#include "anim/animator_controller.h"

namespace look {

/// Registers every clip with the animation module's registry (again: replaces them).
void RegisterLookClips();
/// Names of the clips registered, "Character/idle", "Archer/walk" ...
const std::vector<std::string>& LookClipNames();

engine::AnimatorController CharacterController();
engine::AnimatorController ArcherController();

}  // namespace look
