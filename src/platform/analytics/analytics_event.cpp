#include "analytics/analytics_event.h"

#include <nlohmann/json.hpp>

namespace engine {

AnalyticsParams& AnalyticsParams::Set(std::string name, AnalyticsValue value) {
    for (Item& item : _items) {
        if (item.first == name) {
            item.second = std::move(value);
            return *this;
        }
    }
    _items.emplace_back(std::move(name), std::move(value));
    return *this;
}

const AnalyticsValue* AnalyticsParams::Find(std::string_view name) const {
    for (const Item& item : _items)
        if (item.first == name) return &item.second;
    return nullptr;
}

std::string ToJsonLine(const AnalyticsEvent& event) {
    // ordered_json keeps the members, and the parameters, in the order they are added.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = event.time;
    line["session"] = event.session;
    line["event"] = event.name;
    auto& params = line["params"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : event.params.Items())
        std::visit([&params, &key = name](const auto& v) { params[key] = v; }, value);
    // Text that is not UTF-8 is written with replacement characters rather than failing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
