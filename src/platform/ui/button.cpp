/*
 * Keeps the click listeners and calls them for a click. They are held by shared pointer, so Click
 * can run through a copy of the list while RemoveListener and RemoveAllListeners edit the real
 * one; the removed flag in the shared entry is how such an edit reaches a click under way.
 */
#include "ui/button.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/log.h"
#include "scene/fields.h"
#include "ui/canvas_group.h"

namespace engine {

const TypeInfo& Button::StaticType() {
    return DefineType<Button>(
        "Button", [](FieldTable<Button>& t) { t.Field("_interactable", &Button::_interactable); });
}

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    if (!listener) {
        Log::Error("Button: a click listener must be a function", GetGameObject().Path());
        return 0;
    }
    // Ids count up from 1, so 0 stays free to mean a refused listener.
    const ListenerId id = _nextId++;
    _listeners.push_back(std::make_shared<Listener>(Listener{id, std::move(listener)}));
    return id;
}

void Button::RemoveListener(ListenerId id) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [&](const auto& l) { return l->id == id; });
    if (it == _listeners.end()) return;
    (*it)->removed = true;
    // The flag is set first because the erase invalidates the iterator.
    _listeners.erase(it);
}

void Button::RemoveAllListeners() {
    for (auto& l : _listeners) l->removed = true;
    _listeners.clear();
}

bool Button::IsClickable() const {
    if (!_interactable || !IsActiveAndEnabled()) return false;
    // Starts at the button's own node, so a group on the same object locks it too; a disabled
    // group is passed over.
    for (const Node* n = &GetNode(); n; n = n->Parent())
        if (const CanvasGroup* g = n->Owner().GetComponent<CanvasGroup>();
            g && g->Enabled() && !g->Interactable())
            return false;
    return true;
}

bool Button::Click() {
    if (!IsClickable()) return false;
    // The click works on a copy: listeners may change the list, and the button may not
    // outlive them, so nothing below touches the button itself.
    const std::vector<std::shared_ptr<Listener>> calling = _listeners;
    // Read before the calls, as a failure may be logged after a listener has destroyed the button.
    const std::string where = GetGameObject().Path();
    for (const auto& l : calling) {
        if (l->removed) continue;
        try {
            l->fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Button: a click listener failed: ") + e.what(), {}, where);
        } catch (...) {
            Log::Exception("Button: a click listener failed", {}, where);
        }
    }
    return true;
}

}  // namespace engine
