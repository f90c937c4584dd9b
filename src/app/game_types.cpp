// Every component type that scene files may name. A type is registered the first time its
// StaticType() runs; calling them here makes that happen before any scene loads.
#include "app/headless_host.h"
#include "sdk/screenshot_taker.h"
#include "sdk/storage_module.h"

namespace heartstring {

void RegisterGameTypes() {
    LumetraSDK::StorageModule::StaticType();
    LumetraSDK::ScreenShotTaker::StaticType();
}

}  // namespace heartstring
