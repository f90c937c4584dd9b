#pragma once
// An event held in a static field: a list of callbacks called synchronously, in the order
// they were added. Nothing is raised while the list is empty. A handler may belong to an
// owner (a component or object): it is dropped once the owner is no longer alive, so a
// subscriber that is destroyed without unsubscribing is never called.
//
// Handlers added while the event is being raised wait for the next raise; handlers removed
// while it is raised are not called by it if they have not been yet.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "scene/object.h"

namespace engine {

template <class... Args>
class StaticEvent {
  public:
    using Callback = std::function<void(Args...)>;
    using HandlerId = int;

    /// Adds a handler that lives as long as `owner`; answers an id for Remove (0 for an
    /// empty function, which is refused).
    HandlerId Add(const Object& owner, Callback fn) {
        return AddEntry(owner.Id(), true, std::move(fn));
    }
    /// Adds a handler with no owner; it stays until removed.
    HandlerId Add(Callback fn) { return AddEntry({}, false, std::move(fn)); }
    /// Removes one handler; unknown ids are ignored. Answers whether one was removed.
    bool Remove(HandlerId id) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                _handlers.erase(it);
                return true;
            }
        return false;
    }
    /// Removes every handler of `owner`; answers how many.
    int RemoveAll(const Object& owner) {
        int removed = 0;
        std::erase_if(_handlers, [&](const std::shared_ptr<Entry>& e) {
            if (!e->owned || !(e->owner == owner.Id())) return false;
            e->removed = true;
            ++removed;
            return true;
        });
        return removed;
    }
    /// Live handlers (those of dead owners are not counted).
    int Count() const {
        return static_cast<int>(std::count_if(_handlers.begin(), _handlers.end(),
                                              [](const auto& e) { return e->Live(); }));
    }
    bool Empty() const { return Count() == 0; }
    /// Calls every live handler in the order added; answers how many were called.
    int Raise(Args... args) {
        std::erase_if(_handlers, [](const std::shared_ptr<Entry>& e) { return !e->Live(); });
        if (_handlers.empty()) return 0;
        // A copy, so that handlers may add and remove handlers (or destroy owners) freely.
        std::vector<std::shared_ptr<Entry>> calling = _handlers;
        int called = 0;
        for (const auto& e : calling) {
            if (e->removed || !e->Live()) continue;
            e->fn(args...);
            ++called;
        }
        return called;
    }
    void Clear() {
        for (auto& e : _handlers) e->removed = true;
        _handlers.clear();
    }

  private:
    struct Entry {
        HandlerId id = 0;
        ObjectId owner;
        bool owned = false;
        bool removed = false;
        Callback fn;
        bool Live() const { return !removed && (!owned || detail::Resolve(owner) != nullptr); }
    };
    HandlerId AddEntry(ObjectId owner, bool owned, Callback fn) {
        if (!fn) return 0;
        auto e = std::make_shared<Entry>();
        e->id = _nextId++;
        e->owner = owner;
        e->owned = owned;
        e->fn = std::move(fn);
        _handlers.push_back(std::move(e));
        return _handlers.back()->id;
    }
    std::vector<std::shared_ptr<Entry>> _handlers;
    HandlerId _nextId = 1;
};

}  // namespace engine
