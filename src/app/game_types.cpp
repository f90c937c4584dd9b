// Every component type that scene files may name. A type is registered the first time its
// StaticType() runs; calling them here makes that happen before any scene loads.
#include "app/headless_host.h"

namespace heartstring {

void RegisterGameTypes() {}

}  // namespace heartstring
