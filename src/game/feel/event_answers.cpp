/*
 * Turns game events into sounds, music ducking, camera shake and bursts. Merges and landings
 * arrive through static events, subscribed in Start and removed in OnDestroy; the fall and the
 * wing beats are found by Update, which compares the archer's state with what it saw on the frame
 * before. DuckMusic and Shake each save a rest value and start a countdown, and Update runs both
 * down on unscaled time and puts the rest values back.
 */
#include "game/feel/event_answers.h"

#include <cmath>

#include "audio/audio_controller.h"
#include "audio/audio_stream_container.h"
#include "game/aim/character_fly.h"
#include "game/aim/rope.h"
#include "game/aim/rope_pair.h"
#include "game/feel/bursts.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/target.h"
#include "loop/time.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace feel {
namespace {

using Korvane::Audio::AudioController;
using Korvane::Audio::StreamGroup;

glm::vec4 CoupleColour(game::FlyLikesPanel::GenderMerge kind) {
    switch (kind) {
        case game::FlyLikesPanel::GenderMerge::lesbi:
            return {1.0f, 0.5f, 0.82f, 1.0f};
        case game::FlyLikesPanel::GenderMerge::gay:
            return {0.3f, 0.62f, 1.0f, 1.0f};
        default:
            return {1.0f, 0.22f, 0.36f, 1.0f};
    }
}

}  // namespace

const engine::TypeInfo& EventAnswers::StaticType() {
    return engine::DefineType<EventAnswers>(
        "EventAnswers", [](engine::FieldTable<EventAnswers>& t) {
            t.Field("_player", &EventAnswers::_player);
            t.Field("_director", &EventAnswers::_director);
            t.Field("_duckTo", &EventAnswers::_duckTo);
            t.Field("_shakeAmount", &EventAnswers::_shakeAmount);
        });
}

void EventAnswers::Start() {
    _mergedHandler = game::RopePair::PairMerged.Add(
        *this, [this](game::FlyLikesPanel::GenderMerge kind) { Merged(kind); });
    _landedHandler = game::HeartMulitplayer::Landed.Add(*this, [this](int hearts) {
        // A landing with nothing won gets no fanfare.
        if (hearts <= 0) return;
        AudioController::PlaySound("Win", StreamGroup::FX);
        DuckMusic(1.8f);
    });
}

void EventAnswers::OnDestroy() {
    game::RopePair::PairMerged.Remove(_mergedHandler);
    game::HeartMulitplayer::Landed.Remove(_landedHandler);
    // A duck cut short here would leave the music low, as no Update comes any more to raise it.
    if (_duckLeft > 0.0f) {
        _duckLeft = 0.0f;
        if (auto music = AudioController::GetGroup(StreamGroup::MUSIC))
            music->SetVolume(_musicVolume, 0.3f);
    }
    if (engine::VirtualCamera* camera = _shaken.Get()) camera->SetFollowOffset(_shakeRest);
}

void EventAnswers::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    _time += dt;
    game::CharacterAim* aim = _player.Get();
    if (aim) {
        const bool dead = aim->IsDead();
        // Only the change from alive to dead answers, so an archer that stays dead sets this off
        // once.
        if (dead && !_wasDead) {
            AudioController::PlaySound("Lose", StreamGroup::FX);
            DuckMusic(2.0f);
            // Update divides the time left by the same 0.45, so the two must agree for the shake
            // to start at exactly full strength.
            Shake(0.45f);
        }
        _wasDead = dead;
        // A wing beat uses a tap: each tap gone is one whoosh.
        const auto* fly = aim->GetGameObject().GetComponent<game::CharacterFly>();
        // -1 stands for a flight that is not ready. Taps going from 3 to 2 whoosh; the first
        // reading, from -1 to 3, does not.
        const int taps = fly && fly->IsInitialized() ? fly->Taps() : -1;
        if (taps >= 0 && _lastTaps > taps) AudioController::PlaySound("Whoosh", StreamGroup::FX);
        _lastTaps = taps;
    }

    if (_duckLeft > 0.0f) {
        _duckLeft -= dt;
        if (_duckLeft <= 0.0f)
            if (auto music = AudioController::GetGroup(StreamGroup::MUSIC))
                music->SetVolume(_musicVolume, 0.6f);
    }
    if (_shakeLeft > 0.0f) {
        _shakeLeft -= dt;
        engine::VirtualCamera* camera = _shaken.Get();
        if (camera) {
            // A shake that dies away: two wobbles at odd rates, so it never looks like a loop.
            const float k = std::max(_shakeLeft, 0.0f) / 0.45f;
            // The strength k is 1 at the start and 0.5 with 0.225 s left, so a _shakeAmount of
            // 0.25 moves x and y by at most 0.25 units, then 0.125. Depth stays still.
            const glm::vec3 wobble{std::sin(_time * 71.0f), std::sin(_time * 53.0f + 1.3f), 0.0f};
            camera->SetFollowOffset(_shakeRest + _shakeAmount * k * wobble);
            if (_shakeLeft <= 0.0f) camera->SetFollowOffset(_shakeRest);
        }
    }
}

void EventAnswers::DuckMusic(float seconds) {
    auto music = AudioController::GetGroup(StreamGroup::MUSIC);
    if (!music) return;
    // A duck that starts during another keeps the volume saved first. Reading it again would take
    // the lowered level, say 0.3 instead of 1, as the one to come back to.
    if (_duckLeft <= 0.0f) _musicVolume = music->Volume();
    music->SetVolume(_musicVolume * _duckTo, 0.12f);
    _duckLeft = seconds;
}

void EventAnswers::Shake(float seconds) {
    engine::CameraDirector* director = _director.Get();
    engine::VirtualCamera* camera = director ? director->ActiveCamera() : nullptr;
    if (!camera || !camera->Follow()) return;
    // The rest offset is read only when this camera is not shaking already, or a wobble would be
    // kept as its rest. If another camera was shaking, it gets its own offset back before
    // _shakeRest is overwritten.
    if (_shakeLeft <= 0.0f || camera != _shaken.Get()) {
        if (engine::VirtualCamera* old = _shaken.Get()) old->SetFollowOffset(_shakeRest);
        _shaken = camera;
        _shakeRest = camera->FollowOffset();
    }
    _shakeLeft = seconds;
}

void EventAnswers::Merged(game::FlyLikesPanel::GenderMerge kind) {
    AudioController::PlaySound("Merge", StreamGroup::FX);
    // The couple of the rope that has just joined them: the latest rope, or any whose pair
    // holds two targets.
    game::CharacterAim* aim = _player.Get();
    const game::Rope* rope = aim ? aim->CurrentRope() : nullptr;
    const game::RopePair* pair = rope ? rope->Pair() : nullptr;
    const game::Target* a = pair ? pair->FirstTarget() : nullptr;
    const game::Target* b = pair ? pair->SecondTarget() : nullptr;
    if (!a || !b) return;
    // Halfway between the two and 1.2 units up: targets at (0, 0, 0) and (4, 0, 2) burst at (2,
    // 1.2, 1).
    const glm::vec3 at =
        (a->GetNode().Position() + b->GetNode().Position()) * 0.5f + glm::vec3(0, 1.2f, 0);
    const glm::vec4 colour = CoupleColour(kind);
    // The values follow the field order of BurstSettings: colour, count, size, speed, spread,
    // lifetime, gravity, radius. Reordering that struct changes these bursts silently.
    Burst(at, {colour, 48, 0.32f, 6.0f, 180.0f, 0.9f, 0.4f, 0.4f});
    Burst(at, {{1.0f, 1.0f, 1.0f, 1.0f}, 20, 0.18f, 4.0f, 180.0f, 0.6f, 0.1f, 0.3f});
}

}  // namespace feel
