#pragma once
// The screenshot component. The game build keeps no screenshot behaviour on it: the
// component removes itself (not its object) when the object wakes. Screenshots for
// development go through TakeScreenShot, which asks the renderer for the frame.
#include <filesystem>

#include "scene/component.h"

namespace engine {
struct TypeInfo;
}

namespace LumetraSDK {

class ScreenShotTaker : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    void Awake() override;

    /// Writes the last rendered frame to `file` as PNG. False, with an error logged, when no
    /// renderer provides the frame.
    static bool TakeScreenShot(const std::filesystem::path& file);
};

}  // namespace LumetraSDK
