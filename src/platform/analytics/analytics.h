#pragma once
// The analytics client. Reported events wait in a buffer until a send hands them to the
// transport; a transport that fails keeps them buffered for the next send, so nothing is
// lost. Main thread only.
#include <cstddef>
#include <memory>
#include <string>

#include "analytics/analytics_event.h"

namespace engine::Analytics {

/// Buffers an event, stamped with the current time and this run's session id.
void ReportEvent(std::string name, AnalyticsParams params = {});
/// Hands every buffered event to the transport at once. True when the buffer is empty
/// afterwards. The first failure after a success is logged as an error; the failures that
/// follow it stay quiet until a send succeeds again.
bool SendImmediately();
/// Events reported and not yet delivered.
std::size_t BufferedCount();

/// Replaces the transport; null goes back to the default (FileAnalyticsTransport).
void SetTransport(std::shared_ptr<AnalyticsTransport> transport);
/// Drops buffered events and goes back to the default transport, for tests.
void ResetForTests();

/// This run's id: 32 hex digits, drawn once per process.
const std::string& SessionId();

}  // namespace engine::Analytics
