#pragma once
// A button: a press and a release over it, with the pointer, make a click, which calls its
// listeners in the order they were added. The button is pressed through the graphics on
// its object or below it (see ui/raycast.h).
#include <functional>
#include <memory>
#include <vector>

#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

class Button final : public Component {
  public:
    using ListenerId = int;

    static const TypeInfo& StaticType();

    /// Adds a click listener; the id removes it again. An empty function is refused with an
    /// error and answers 0.
    ListenerId AddListener(std::function<void()> listener);
    /// Removes a listener; unknown ids are ignored. A listener removed during a click is
    /// not called by that click if it has not been yet.
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }

    /// The button's own switch; groups above it can also lock it.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    /// Interactable, active and enabled, and no enabled group above it locks it.
    bool IsClickable() const;

    /// Clicks the button as the pointer would: when it is clickable, calls every listener
    /// present now, in order, and answers true. Listeners may add and remove listeners or
    /// destroy the button; one that throws is logged and the others still run.
    bool Click();

  private:
    struct Listener {
        ListenerId id;
        std::function<void()> fn;
        bool removed = false;
    };

    bool _interactable = true;
    // Shared so that a click can hold on to the listeners it is calling whatever they do
    // to this list (or to the button).
    std::vector<std::shared_ptr<Listener>> _listeners;
    ListenerId _nextId = 1;
};

}  // namespace engine
