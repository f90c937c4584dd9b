#pragma once
// The default analytics transport: one JSON line per event appended to "analytics.ndjson"
// in the save folder, so that every event can be inspected.
#include "analytics/analytics_event.h"

#include <filesystem>

namespace engine {

class FileAnalyticsTransport final : public AnalyticsTransport {
  public:
    static constexpr const char* kFileName = "analytics.ndjson";

    /// Appends to `file`; empty means kFileName in the save folder in use at each send.
    explicit FileAnalyticsTransport(std::filesystem::path file = {}) : _file(std::move(file)) {}

    /// All lines are appended or none: a write that fails part-way is cut back off.
    bool Send(std::span<const AnalyticsEvent> events, std::string& error) override;

    std::filesystem::path File() const;

  private:
    std::filesystem::path _file;
};

}  // namespace engine
