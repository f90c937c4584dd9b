#pragma once
// Calls of game callbacks from inside a stream's completion and stop: a failing callback
// must not leave the stream half stopped, so its error is logged instead of passed on.
#include <string_view>

#include "audio/audio_event.h"

namespace Korvane::Audio {

/// Calls `callbacks` in order. The first that throws is logged with Utils::LogException
/// under `prefix` and the rest of the list is not called.
void CallGuarded(const CallbackList& callbacks, std::string_view prefix);
/// Calls every one of `callbacks` in order, logging each that throws under `prefix`.
void CallEachGuarded(const CallbackList& callbacks, std::string_view prefix);

}  // namespace Korvane::Audio
