/*
 * Registers a component without fields of its own that destroys itself on waking, and offers a
 * static capture that needs no instance.
 */
#include "sdk/screenshot_taker.h"

#include "device/screen_capture.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace LumetraSDK {

const engine::TypeInfo& ScreenShotTaker::StaticType() {
    return engine::DefineType<ScreenShotTaker>("ScreenShotTaker");
}

void ScreenShotTaker::Awake() {
    engine::Destroy(this);
}

bool ScreenShotTaker::TakeScreenShot(const std::filesystem::path& file) {
    return engine::ScreenCapture::Capture(file);
}

}  // namespace LumetraSDK
