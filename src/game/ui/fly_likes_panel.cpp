/*
 * Plays the short life of a heart as one routine: pick the sprite, rise and fade in together,
 * wait, fade out, destroy the object. The tweens run by themselves, and the waits between them set
 * the pace, about 1.5 seconds in all.
 */
#include "game/ui/fly_likes_panel.h"

#include "loop/routine_host.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "tween/ease.h"
#include "tween/tween.h"
#include "tween/ui_tweens.h"

namespace game {
namespace {

constexpr glm::vec2 kStartPosition{0.0f, 140.0f};
constexpr float kRiseToY = 375.0f;
constexpr float kRiseSeconds = 1.0f;
constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.5f;

}  // namespace

const engine::TypeInfo& FlyLikesPanel::StaticType() {
    return engine::DefineType<FlyLikesPanel>(
        "FlyLikesPanel", [](engine::FieldTable<FlyLikesPanel>& t) {
            t.Field("_redHeart", &FlyLikesPanel::_redHeart);
            t.Field("_blueHeat", &FlyLikesPanel::_blueHeat);
            t.Field("_pinkHeat", &FlyLikesPanel::_pinkHeat);
            t.Field("_heartImage", &FlyLikesPanel::_heartImage);
            t.Field("_canvasGroup", &FlyLikesPanel::_canvasGroup);
            t.Field("_panelRect", &FlyLikesPanel::_panelRect);
        });
}

void FlyLikesPanel::SelectHeart(GenderMerge gm) {
    engine::Image* image = _heartImage.Get();
    if (!image) return;
    switch (gm) {
        case GenderMerge::normal:
            image->SetSprite(_redHeart);
            break;
        case GenderMerge::lesbi:
            image->SetSprite(_pinkHeat);
            break;
        case GenderMerge::gay:
            image->SetSprite(_blueHeat);
            break;
        // An unlisted value, possible through a cast, keeps the sprite the image already has.
        default:
            break;
    }
}

void FlyLikesPanel::Initialize(GenderMerge gm) {
    engine::StartRoutine(*this, InitializeCr(gm), "InitializeCr");
}

engine::Routine FlyLikesPanel::InitializeCr(GenderMerge gm) {
    SelectHeart(gm);
    if (auto* rect = _panelRect.Get()) {
        rect->SetAnchoredPosition(kStartPosition);
        // OutQuart covers most of the way early: halfway through the second the heart has done
        // 93.75 % of the 235 units and stands near y 360.
        engine::Tween::AnchorPosY(*rect, kRiseToY, kRiseSeconds).SetEase(engine::Ease::OutQuart);
    }
    // Not awaited, so the fade overlaps the rise and is over after its first fifth.
    if (auto* group = _canvasGroup.Get()) engine::Tween::Fade(*group, 1.0f, kFadeInSeconds);
    co_await engine::WaitSeconds(kRiseSeconds);
    // The handle is resolved again after the wait, since the group may have gone in the meantime.
    if (auto* group = _canvasGroup.Get()) engine::Tween::Fade(*group, 0.0f, kFadeOutSeconds);
    // Lets the fade finish; without this wait the heart would vanish at once.
    co_await engine::WaitSeconds(kFadeOutSeconds);
    engine::Destroy(&GetGameObject());
}

}  // namespace game
