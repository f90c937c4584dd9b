/*
 * Hooks the advancing of animators into a frame loop and keeps the living systems in a linked
 * stack, newest first, headed by g_current. Install searches that stack for the loop, the
 * constructor pushes onto it and the destructor unlinks.
 */
#include "anim/anim_system.h"

#include "anim/animator_list.h"
#include "base/log.h"
#include "loop/time.h"

namespace engine {
namespace {
AnimSystem* g_current = nullptr;
}  // namespace

std::unique_ptr<AnimSystem> AnimSystem::Install(FrameLoop& loop) {
    for (AnimSystem* s = g_current; s; s = s->_previous) {
        if (s->_loop == &loop) {
            Log::Warning("AnimSystem: this frame loop already has an animation system");
            return nullptr;
        }
    }
    return std::unique_ptr<AnimSystem>(new AnimSystem(loop));
}

AnimSystem* AnimSystem::Current() {
    return g_current;
}

AnimSystem::AnimSystem(FrameLoop& loop) : _loop(&loop), _previous(g_current) {
    g_current = this;
    _systemId =
        loop.AddSystem(FrameStage::Tweens, [] { detail::AdvanceAnimators(Time::DeltaTime()); });
}

AnimSystem::~AnimSystem() {
    _loop->RemoveSystem(_systemId);
    // Walking the links themselves lets a system leave from the middle of the stack, so systems
    // may be destroyed in any order.
    for (AnimSystem** link = &g_current; *link; link = &(*link)->_previous) {
        if (*link == this) {
            *link = _previous;
            break;
        }
    }
}

}  // namespace engine
