/*
 * Calls StaticType on the gameplay components and drops the results, because the call itself is
 * what counts: in FinishGroup, for one, it runs DefineType with the type's name and its table of
 * fields. A new component that scene or level files name needs its line in the list and its header
 * among the includes.
 */
#include "game/game_types.h"

#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/aim/finger.h"
#include "game/aim/rope.h"
#include "game/aim/rope_pair.h"
#include "game/level/finish_group.h"
#include "game/level/hud.h"
#include "game/level/level.h"
#include "game/level/level_controller.h"
#include "game/level/level_hand_made.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/archer_target.h"
#include "game/objects/arrow.h"
#include "game/objects/enable_gameobject_on_distance.h"
#include "game/objects/gate.h"
#include "game/objects/heart_generator.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/lava.h"
#include "game/objects/prop.h"
#include "game/objects/ragdoll_build_helper.h"
#include "game/objects/scene_utilities.h"
#include "game/objects/target.h"
#include "game/objects/trampline.h"
#include "game/ui/fly_likes_panel.h"
#include "game/ui/settings_group.h"
#include "game/ui/switcher.h"

namespace game {

// Belongs before the loading of scene or level files, since those refer to the types by name.
void RegisterGameplayTypes() {
    Target::StaticType();
    AnimationToRagdoll::StaticType();
    RagdollBuildHelper::StaticType();
    Gate::StaticType();
    // Key, like CircleTest, NewFps and some others here, has no header named after it, so an
    // include that looks unused may be the one declaring it.
    Key::StaticType();
    Prop::StaticType();
    EnableGameobjectOnDistance::StaticType();
    HeartMulitplayer::StaticType();
    HeartGenerator::StaticType();
    Trampline::StaticType();
    Lava::StaticType();
    ArcherTarget::StaticType();
    Arrow::StaticType();
    CircleTest::StaticType();
    NewFps::StaticType();
    SlowmoToggler::StaticType();
    RagdollOnTouch::StaticType();
    CharacterAim::StaticType();
    CharacterFly::StaticType();
    Finger::StaticType();
    Rope::StaticType();
    RopePair::StaticType();
    LevelController::StaticType();
    LevelHandMade::StaticType();
    Level::StaticType();
    HUD::StaticType();
    FinishGroup::StaticType();
    FlyLikesPanel::StaticType();
    Switcher::StaticType();
    SettingsGroup::StaticType();
    SettingsButton::StaticType();
}

}  // namespace game
