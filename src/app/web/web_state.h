#pragma once
// What a test of the page reads of the running game.
#include <string>

#include "app/headless_host.h"

namespace heartstring {

/// The game as JSON: {"frame": n, "texts": [the texts on screen], "ropes": [{"first":
/// name of what the first end pins, or "", "second": ...}]}.
std::string GameStateJson(HeadlessHost& host);

}  // namespace heartstring
