/*
 * Calls StaticType on both animation components so that their type definitions run.
 */
#include "anim/anim_types.h"

#include "anim/animator.h"
#include "anim/skeleton.h"

namespace engine {

void RegisterAnimTypes() {
    Animator::StaticType();
    Skeleton::StaticType();
}

}  // namespace engine
