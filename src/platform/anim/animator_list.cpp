/*
 * Keeps one static list of handles to the enabled animators and advances them in joining order.
 * The count of passes under way decides how an animator leaves: its entry is erased when none runs
 * and blanked otherwise, and the outermost pass sweeps the blanks at its end.
 */
#include "anim/animator_list.h"

#include <algorithm>
#include <vector>

#include "anim/animator.h"

namespace engine::detail {
namespace {
struct AnimatorList {
    std::vector<Handle<Animator>> items;
    int passes = 0;  // advancing passes under way
    bool blanks = false;
};
AnimatorList& List() {
    static AnimatorList list;
    return list;
}
}  // namespace

void AddAnimator(Animator& animator) {
    List().items.push_back(&animator);
}

void RemoveAnimator(Animator& animator) {
    AnimatorList& l = List();
    const Handle<Animator> h(&animator);
    auto it = std::find(l.items.begin(), l.items.end(), h);
    if (it == l.items.end()) return;
    if (l.passes > 0) {
        it->Reset();
        l.blanks = true;
    } else {
        l.items.erase(it);
    }
}

void AdvanceAnimators(float seconds) {
    AnimatorList& l = List();
    ++l.passes;
    // Animators that join during the pass wait for the next frame.
    const std::size_t count = l.items.size();
    // Goes by index because an animator that joins may make the vector reallocate. Removal only
    // blanks during a pass, so `count` stays in range.
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = l.items[i].Get()) a->Advance(seconds);
    if (--l.passes == 0 && l.blanks) {
        std::erase_if(l.items, [](const Handle<Animator>& h) { return !h.IsSet(); });
        l.blanks = false;
    }
}

int AnimatorCount() {
    return static_cast<int>(List().items.size());
}

}  // namespace engine::detail
