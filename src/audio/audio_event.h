#pragma once
// Subscriber lists of the audio library: callbacks called in the order they were added.
// Each subscription gets a token so that exactly that subscription can be removed later.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Korvane::Audio {

/// A callback without arguments, as requests and streams keep them.
using Callback = std::function<void()>;
/// An ordered list of callbacks; adding appends.
using CallbackList = std::vector<Callback>;

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    /// Names one subscription; 0 names none.
    using Token = std::uint64_t;

    /// Appends `listener`; an empty one is ignored and gets token 0.
    Token Add(Listener listener) {
        if (!listener) return 0;
        const Token token = ++_lastToken;
        _listeners.push_back({token, std::move(listener)});
        return token;
    }
    /// Removes the subscription; unknown tokens are ignored.
    void Remove(Token token) {
        if (token == 0) return;
        std::erase_if(_listeners, [token](const Entry& e) { return e.token == token; });
    }
    bool HasSubscribers() const { return !_listeners.empty(); }
    std::size_t Count() const { return _listeners.size(); }
    void Clear() { _listeners.clear(); }
    /// Replaces every subscription with `listeners`, in order.
    void Assign(const std::vector<Listener>& listeners) {
        _listeners.clear();
        for (const Listener& l : listeners) Add(l);
    }
    /// Empties the list and hands its callbacks over, for a caller that calls them once.
    std::vector<Listener> Take() {
        std::vector<Listener> out;
        out.reserve(_listeners.size());
        for (Entry& e : _listeners) out.push_back(std::move(e.listener));
        _listeners.clear();
        return out;
    }
    /// Calls every listener in order. A copy is called, so listeners may subscribe or
    /// unsubscribe while it runs.
    void Raise(Args... args) const {
        const std::vector<Entry> copy = _listeners;
        for (const Entry& e : copy) e.listener(args...);
    }

  private:
    struct Entry {
        Token token;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    Token _lastToken = 0;
};

}  // namespace Korvane::Audio
