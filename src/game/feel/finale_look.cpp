/*
 * Dresses the final flight from its start to the landing. Update polls the archer until its
 * CharacterFly is enabled and initialized, then BeginFlight switches the camera and haze and
 * builds the wind and the marker. From then on PlaceMarker predicts the landing point each frame
 * and steers the camera by the archer's height. The Landed event ends this through ShowLanding,
 * which also cheers if hearts were won. _flying and _landed are set but not cleared, so one
 * component serves one flight.
 */
#include "game/feel/finale_look.h"

#include <cmath>
#include <string>

#include "base/log.h"
#include "game/aim/character_fly.h"
#include "game/feel/bursts.h"
#include "game/objects/heart_mulitplayer.h"
#include "loop/time.h"
#include "physics/rigid_body.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "tween/node_tweens.h"

namespace feel {
namespace {

// Has to match the gravity the archer's body falls under, or the marker strays from the real
// landing point.
constexpr float kGravity = 9.81f;

// A steady stream with no opening burst: 70 particles a second living 0.4 s make about 28 alive at
// once, well under the cap of 60.
engine::ParticleSettings Wind() {
    engine::ParticleSettings s;
    s.color = {1.0f, 1.0f, 1.0f, 0.55f};
    s.startSize = 0.07f;
    s.speed = 9.0f;
    s.spread = 4.0f;
    s.radius = 1.6f;
    s.lifetime = 0.4f;
    s.burstCount = 0;
    s.rate = 70.0f;
    s.duration = 1.0f;
    s.loop = true;
    s.maxParticles = 60;
    return s;
}

}  // namespace

const engine::TypeInfo& FinaleLook::StaticType() {
    return engine::DefineType<FinaleLook>("FinaleLook", [](engine::FieldTable<FinaleLook>& t) {
        t.Field("_player", &FinaleLook::_player);
        t.Field("_flightCamera", &FinaleLook::_flightCamera);
        t.Field("_environment", &FinaleLook::_environment);
        t.Field("_flightFog", &FinaleLook::_flightFog);
        t.Field("_tapHint", &FinaleLook::_tapHint);
        t.Field("_landingPop", &FinaleLook::_landingPop);
        t.Field("_tileTop", &FinaleLook::_tileTop);
    });
}

void FinaleLook::Start() {
    if (engine::ScreenText* hint = _tapHint.Get()) hint->GetGameObject().SetActive(false);
    if (engine::ScreenText* pop = _landingPop.Get()) pop->GetGameObject().SetActive(false);
    _landedHandler =
        game::HeartMulitplayer::Landed.Add(*this, [this](int hearts) { ShowLanding(hearts); });
}

void FinaleLook::OnDestroy() {
    game::HeartMulitplayer::Landed.Remove(_landedHandler);
}

void FinaleLook::Update() {
    _time += engine::Time::DeltaTime();
    engine::GameObject* player = _player.Get();
    const game::CharacterFly* fly = player ? player->GetComponent<game::CharacterFly>() : nullptr;
    // _flying lets this through once; a CharacterFly that is present but disabled or not
    // initialized does not count as a flight.
    if (!_flying && fly && fly->Enabled() && fly->IsInitialized()) BeginFlight();
    if (!_flying || _landed) return;

    PlaceMarker();
    if (engine::ScreenText* hint = _tapHint.Get()) {
        const bool tapsLeft = fly && fly->Taps() > 0;
        hint->GetGameObject().SetActive(tapsLeft);
        // Swings the scale between 0.82 and 1.18, 1.6 times a second.
        const float pulse = 1.0f + 0.18f * std::sin(_time * 2.0f * 3.14159f * 1.6f);
        hint->GetNode().SetLocalScale(glm::vec3(pulse));
    }
}

void FinaleLook::BeginFlight() {
    _flying = true;
    if (engine::GameObject* camera = _flightCamera.Get()) {
        camera->SetActive(true);
        if (auto* vc = camera->GetComponent<engine::VirtualCamera>())
            _baseOffset = vc->FollowOffset();
    }
    if (engine::Environment* environment = _environment.Get()) {
        // The settings are copied, changed and set back whole, so everything but the two haze
        // distances stays as the scene had it.
        engine::EnvironmentSettings s = environment->Settings();
        s.fogStart = _flightFog.x;
        s.fogEnd = _flightFog.y;
        environment->SetSettings(s);
    }
    engine::GameObject* player = _player.Get();
    // The camera and the haze can change without an archer; the wind and the marker need one.
    if (!player) return;

    engine::GameObject* wind = engine::GameObject::Create("Wind");
    wind->GetNode().SetParent(&player->GetNode(), false);
    // Particles leave along the node's +y: turned to stream backward past the archer.
    wind->GetNode().SetLocalPosition({0.0f, 1.1f, 2.5f});
    // A turn of -90 degrees about x takes the node's +y to -z.
    wind->GetNode().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    if (auto* effect = wind->AddComponent<engine::ParticleEffect>()) {
        effect->SetSettings(Wind());
        effect->Play();
        _wind = effect;
    }

    engine::GameObject* marker = engine::GameObject::Create("LandingMarker");
    // A bright ring with a soft middle, flat on the tiles.
    auto* ring = marker->AddComponent<engine::MeshRenderer>();
    ring->SetShape(engine::PrimitiveShape::Cylinder);
    ring->SetSize({2.2f, 0.04f, 2.2f});
    ring->SetColor({1.0f, 1.0f, 1.0f, 0.85f});
    ring->SetEmission(1.0f);
    ring->SetCastsShadows(false);
    engine::GameObject* middle = engine::GameObject::Create("Middle");
    // As a child, the middle moves and hides with the marker.
    middle->GetNode().SetParent(&marker->GetNode(), false);
    auto* dot = middle->AddComponent<engine::MeshRenderer>();
    dot->SetShape(engine::PrimitiveShape::Cylinder);
    // Slightly taller than the ring, so its face does not share a plane with the ring's and
    // flicker.
    dot->SetSize({1.6f, 0.05f, 1.6f});
    dot->SetColor({1.0f, 0.3f, 0.45f, 0.75f});
    dot->SetEmission(0.8f);
    dot->SetCastsShadows(false);
    _marker = marker;
    PlaceMarker();
}

void FinaleLook::PlaceMarker() {
    engine::GameObject* marker = _marker.Get();
    engine::GameObject* player = _player.Get();
    if (!marker || !player) return;
    const engine::RigidBody* body = player->GetComponent<engine::RigidBody>();
    const glm::vec3 p = player->GetNode().Position();
    const glm::vec3 v = body ? body->Velocity() : glm::vec3(0.0f);
    // Where the arc as it is now meets the tiles: the later root of
    // p.y + v.y t - g t^2 / 2 = top.
    const float drop = std::max(0.0f, p.y - _tileTop);
    // Falling from rest 19.62 units above the tiles gives t = 19.62 / 9.81 = 2 s, so a forward
    // speed of 10 puts the marker 20 units ahead. As drop is never negative the root is always
    // real; at or below the tiles while falling, t is 0 and the marker sits at the archer's x and
    // z.
    const float t = (v.y + std::sqrt(v.y * v.y + 2.0f * kGravity * drop)) / kGravity;
    const glm::vec3 at{p.x + v.x * t, _tileTop + 0.03f, p.z + v.z * t};
    marker->GetNode().SetPosition(at);

    // The camera keeps the archer in the upper part of the picture and tips down toward the
    // tiles as the archer climbs, backing off a little, so the row below stays in view.
    if (engine::GameObject* camera = _flightCamera.Get()) {
        if (auto* vc = camera->GetComponent<engine::VirtualCamera>()) {
            // Made on first need and then reused; it is made again if the object has been
            // destroyed meanwhile.
            if (!_lookTarget.IsAlive()) {
                engine::GameObject* target = engine::GameObject::Create("FlightLookTarget");
                _lookTarget = target;
                vc->SetLookAt(target);
            }
            // The cap ends the tilt and the retreat at 40 units. At 20 up the camera looks 4 units
            // below the archer from 1.5 times its base offset; from 40 up, 8 below from twice the
            // offset.
            const float climb = std::min(drop, 40.0f);
            _lookTarget->GetNode().SetPosition(p + glm::vec3(0.0f, -0.2f * climb, 8.0f));
            // Scaled from the offset saved in BeginFlight. Scaling the current one would push the
            // camera further away every frame.
            vc->SetFollowOffset(_baseOffset * (1.0f + climb / 40.0f));
        }
    }
}

void FinaleLook::ShowLanding(int hearts) {
    // Only the first landing is shown. Setting _landed also stops Update from bringing the hint
    // back or moving the marker.
    if (_landed) return;
    _landed = true;
    // The flight's own look ends before the hearts are checked, so it goes at a landing that wins
    // nothing too.
    if (engine::ScreenText* hint = _tapHint.Get()) hint->GetGameObject().SetActive(false);
    if (engine::ParticleEffect* wind = _wind.Get()) wind->Stop();
    if (engine::GameObject* marker = _marker.Get()) marker->SetActive(false);

    // The tile the archer came down on names the multiplier.
    int multiplier = 1;
    // With no landed tile the multiplier stays 1; with several, the last one found counts.
    for (game::HeartMulitplayer* tile : engine::FindObjectsOfType<game::HeartMulitplayer>())
        if (tile->IsLanded()) multiplier = tile->Multiplier();

    // Nothing won, nothing to cheer: the finish panel says "+0" on its own.
    if (hearts <= 0) return;
    if (engine::GameObject* player = _player.Get()) {
        const glm::vec3 at = player->GetNode().Position() + glm::vec3(0.0f, 0.3f, 0.0f);
        Burst(at, {{1.0f, 0.35f, 0.55f, 1.0f}, 36, 0.16f, 7.0f, 60.0f, 1.1f, 0.9f, 0.4f});
        Burst(at, {{1.0f, 0.85f, 0.25f, 1.0f}, 30, 0.13f, 9.0f, 45.0f, 1.0f, 0.9f, 0.3f});
        Burst(at, {{1.0f, 1.0f, 1.0f, 1.0f}, 20, 0.1f, 5.0f, 80.0f, 0.8f, 0.6f, 0.5f});
    }
    if (engine::ScreenText* pop = _landingPop.Get()) {
        pop->SetText("x" + std::to_string(multiplier) + "!");
        engine::GameObject& object = pop->GetGameObject();
        object.SetActive(true);
        engine::Node& node = object.GetNode();
        // A tween still running on this node would fight the new one over the scale.
        engine::Tween::KillAll(node);
        node.SetLocalScale(glm::vec3(0.2f));
        // The callback holds a handle because the object may be gone by the time the tween
        // completes.
        engine::Handle<engine::GameObject> handle(&object);
        // OutBack overshoots full size and settles. With 0.45 s to grow, 1 s of rest and 0.3 s to
        // shrink, the pop is over after 1.75 s.
        engine::Tween::Scale(node, 1.0f, 0.45f).SetEase(engine::Ease::OutBack).OnComplete([handle] {
            if (engine::GameObject* o = handle.Get())
                engine::Tween::Scale(o->GetNode(), 0.0f, 0.3f).SetDelay(1.0f);
        });
    }
    engine::Log::Info("FinaleLook: landed on x" + std::to_string(multiplier));
}

}  // namespace feel
