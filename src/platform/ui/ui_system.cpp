/*
 * Links the live systems into a list headed by g_current, each tied to one frame loop and run by
 * it in the Input stage. A press stores a handle to the button found by the raycast, and the
 * release raycasts again and clicks only if it finds the same button.
 */
#include "ui/ui_system.h"

#include "base/log.h"
#include "input/pointer.h"

namespace engine {
namespace {
UiSystem* g_current = nullptr;
}  // namespace

std::unique_ptr<UiSystem> UiSystem::Install(FrameLoop& loop) {
    // Searches the whole list, because the system of this loop need not be the newest one.
    for (UiSystem* s = g_current; s; s = s->_previous) {
        if (s->_loop == &loop) {
            Log::Warning("UiSystem: this frame loop already has a screen control system");
            return nullptr;
        }
    }
    return std::unique_ptr<UiSystem>(new UiSystem(loop));
}

UiSystem* UiSystem::Current() {
    return g_current;
}

UiSystem::UiSystem(FrameLoop& loop) : _loop(&loop), _previous(g_current) {
    g_current = this;
    _systemId = loop.AddSystem(FrameStage::Input, [this] { Update(); });
}

UiSystem::~UiSystem() {
    _loop->RemoveSystem(_systemId);
    // Systems usually go in the reverse order of their making; unlink from anywhere.
    for (UiSystem** link = &g_current; *link; link = &(*link)->_previous) {
        if (*link == this) {
            *link = _previous;
            break;
        }
    }
}

Button* UiSystem::ButtonUnder(glm::vec2 point) {
    Ui::Raycast(point, _hits);
    if (_hits.empty()) return nullptr;
    const GameObject* top = _hits.front().object.Get();
    _hits.clear();
    return top ? top->GetComponentInParent<Button>() : nullptr;
}

void UiSystem::Update() {
    const PointerState& p = Pointer::State();
    if (p.pressed) _pressed = ButtonUnder(p.position);
    if (p.released) {
        Button* pressed = _pressed.Get();
        // Cleared before the click, so code run by Click already sees no button waiting. A press
        // and release in one frame still click, as the press is handled first.
        _pressed.Reset();
        if (pressed && ButtonUnder(p.position) == pressed) pressed->Click();
    }
}

}  // namespace engine
