#pragma once
// The enabled animators, which the animation system advances each frame. Animators join
// when enabled and leave when disabled; a clip's code may switch animators on and off while
// the list is being advanced, so leaving then only blanks the entry until the pass is done.
namespace engine {
class Animator;
}

namespace engine::detail {
void AddAnimator(Animator& animator);
void RemoveAnimator(Animator& animator);
/// Advances every listed animator of the current world by `seconds`.
void AdvanceAnimators(float seconds);
int AnimatorCount();
}  // namespace engine::detail
