#pragma once
// An analytics event: a name, parameters in the order they were added, when it was
// reported and the run it came from. Transports deliver events somewhere.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::int32_t, float, std::string>;

/// A map of parameters that keeps the order in which names were first added.
class AnalyticsParams {
  public:
    using Item = std::pair<std::string, AnalyticsValue>;

    /// Adds `name`, or replaces its value in place when it is already there.
    AnalyticsParams& Set(std::string name, AnalyticsValue value);
    const std::vector<Item>& Items() const { return _items; }
    bool Empty() const { return _items.empty(); }
    /// The value under `name`, or null.
    const AnalyticsValue* Find(std::string_view name) const;

  private:
    std::vector<Item> _items;
};

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    /// When it was reported: UTC, "2026-03-14T09:30:15.123Z".
    std::string time;
    /// The run that reported it (Analytics::SessionId()).
    std::string session;
};

/// One JSON object on one line (no newline at the end): time, session, event, params, with
/// the parameters in their order.
std::string ToJsonLine(const AnalyticsEvent& event);

class AnalyticsTransport {
  public:
    virtual ~AnalyticsTransport() = default;
    /// Delivers every event, in order, or none of them: false (with `error` set) means none
    /// was delivered and the client keeps them all for the next send.
    virtual bool Send(std::span<const AnalyticsEvent> events, std::string& error) = 0;
};

}  // namespace engine
