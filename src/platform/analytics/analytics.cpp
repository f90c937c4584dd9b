/*
 * Collects events in one process-wide state and passes the whole buffer to a replaceable transport
 * on request. Reporting only appends; SendImmediately alone delivers, and it empties the buffer
 * only after success.
 */
#include "analytics/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "analytics/file_transport.h"
#include "base/log.h"

namespace engine::Analytics {
namespace {
struct ClientState {
    std::vector<AnalyticsEvent> buffer;
    std::shared_ptr<AnalyticsTransport> transport = std::make_shared<FileAnalyticsTransport>();
    bool failing = false;  // the last send failed and was logged
};
// Built on first use, so it is ready even for a call made during static initialisation.
ClientState& State() {
    static ClientState state;
    return state;
}

// Splits a single clock reading, so seconds and milliseconds always agree: 1500 ms after the epoch
// gives 1970-01-01T00:00:01.500Z.
std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
    return text;
}
}  // namespace

const std::string& SessionId() {
    // Not the game's shared generator: drawing from it would change a seeded run.
    static const std::string id = [] {
        std::random_device device;
        std::string hex;
        for (int i = 0; i < 4; ++i) {
            char part[9];
            // Padding to eight digits keeps the length fixed: a draw of 0x2a becomes 0000002a. The
            // ninth char holds the terminator.
            std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
            hex += part;
        }
        return hex;
    }();
    return id;
}

void ReportEvent(std::string name, AnalyticsParams params) {
    // Stamped now, not at the send, so an event delivered late still carries the time it was
    // reported.
    State().buffer.push_back({std::move(name), std::move(params), UtcNow(), SessionId()});
}

bool SendImmediately() {
    ClientState& s = State();
    if (s.buffer.empty()) return true;
    std::string error;
    if (!s.transport->Send(s.buffer, error)) {
        if (!s.failing)
            Log::Error("Analytics: could not send " + std::to_string(s.buffer.size()) +
                       " events (" + error +
                       "); they stay buffered and are sent again with the next send");
        s.failing = true;
        return false;
    }
    // Logged before the clear, because the message needs the buffer's size.
    if (s.failing)
        Log::Info("Analytics: sent " + std::to_string(s.buffer.size()) + " buffered events");
    s.failing = false;
    s.buffer.clear();
    return true;
}

std::size_t BufferedCount() {
    return State().buffer.size();
}

// The buffer and the failing flag are left alone, so waiting events go to the new transport.
void SetTransport(std::shared_ptr<AnalyticsTransport> transport) {
    State().transport =
        transport ? std::move(transport) : std::make_shared<FileAnalyticsTransport>();
}

void ResetForTests() {
    ClientState& s = State();
    s.buffer.clear();
    s.failing = false;
    SetTransport(nullptr);
}

}  // namespace engine::Analytics
