// Every component type that scene files may name. A type is registered the first time its
// StaticType() runs; calling them here makes that happen before any scene loads.
#include "anim/anim_types.h"
#include "app/headless_host.h"
#include "camera/camera_types.h"
#include "fx/fx_types.h"
#include "physics/physics_world.h"
#include "rope/rope_system.h"
#include "game/feel/feel_types.h"
#include "game/look/look_types.h"
#include "render/render_types.h"
#include "ui/ui_types.h"
#include "game/game_types.h"
#include "sdk/screenshot_taker.h"
#include "sdk/storage_module.h"
#include "sound/sound_types.h"

namespace heartstring {

void RegisterGameTypes() {
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    engine::RegisterFxTypes();
    engine::RegisterCameraTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRopeTypes();
    engine::RegisterSoundTypes();
    engine::RegisterRenderTypes();
    look::RegisterLookTypes();
    feel::RegisterFeelTypes();
    LumetraSDK::StorageModule::StaticType();
    LumetraSDK::ScreenShotTaker::StaticType();
    game::RegisterGameplayTypes();
}

}  // namespace heartstring
