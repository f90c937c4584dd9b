/*
 * Draws the aiming ring and dot over the aim point, makes the target there glow while the pointer
 * is held, and fires a burst where a rope end lands. LateUpdate does the first two from the state
 * of the CharacterAim; Pinned does the third, called through RopePair's static events. Highlight
 * keeps the list of glowing renderers, saving their colour and emission when a target is taken up
 * and giving them back when it is dropped. The handlers added in Start capture this object and
 * must be removed in OnDestroy, because the events outlive it.
 */
#include "game/feel/aim_look.h"

#include <algorithm>
#include <cmath>

#include "camera/camera.h"
#include "game/aim/rope.h"
#include "game/aim/rope_pair.h"
#include "game/feel/bursts.h"
#include "game/objects/target.h"
#include "loop/time.h"
#include "physics/collider.h"
#include "physics/raycast_hit.h"
#include "rope/rope_collider.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "ui/ui_rect.h"

namespace feel {
namespace {

void Show(engine::Image* image, bool shown) {
    if (image && image->GetGameObject().ActiveSelf() != shown)
        image->GetGameObject().SetActive(shown);
}

void Place(engine::Image* image, glm::vec2 at, float size, float alpha) {
    if (!image) return;
    if (auto* rect = image->GetGameObject().GetComponent<engine::UiRect>()) {
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta({size, size});
    }
    glm::vec4 c = image->Color();
    c.a = alpha;
    image->SetColor(c);
}

// Pins that join things show a spark; a pin on the road or a plain object shows a puff.
bool IsTarget(const game::Target* target) {
    if (!target) return false;
    const game::Gender g = target->Gender();
    return g != game::Gender::none && g != game::Gender::ground;
}

}  // namespace

const engine::TypeInfo& AimLook::StaticType() {
    return engine::DefineType<AimLook>("AimLook", [](engine::FieldTable<AimLook>& t) {
        t.Field("_player", &AimLook::_player);
        t.Field("_canvas", &AimLook::_canvas);
        t.Field("_ring", &AimLook::_ring);
        t.Field("_dot", &AimLook::_dot);
        t.Field("_minSize", &AimLook::_minSize);
        t.Field("_maxSize", &AimLook::_maxSize);
        t.Field("_fadeSeconds", &AimLook::_fadeSeconds);
        t.Field("_cooledAlpha", &AimLook::_cooledAlpha);
    });
}

void AimLook::Start() {
    Show(_ring.Get(), false);
    Show(_dot.Get(), false);
    _firstHandler = game::RopePair::FirstObjectAttached.Add(
        *this, [this](game::Target* target) { Pinned(target, true); });
    _secondHandler = game::RopePair::SecondObjectAttached.Add(
        *this, [this](game::Target* target) { Pinned(target, false); });
}

void AimLook::OnDestroy() {
    // The renderers belong to other objects that may live on, so they get their own look back
    // first.
    Highlight(nullptr);
    game::RopePair::FirstObjectAttached.Remove(_firstHandler);
    game::RopePair::SecondObjectAttached.Remove(_secondHandler);
}

void AimLook::LateUpdate() {
    const float dt = engine::Time::DeltaTime();
    _time += dt;
    game::CharacterAim* aim = _player.Get();
    engine::GameObject* marker = aim ? aim->AimMarker() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    const bool shown = aim && aim->Enabled() && marker && marker->ActiveInHierarchy() && camera;
    Show(_ring.Get(), shown);
    Show(_dot.Get(), shown);
    if (!shown) {
        // Without this the object would keep the glow of the last frame while the aim is hidden.
        Highlight(nullptr);
        return;
    }

    const bool held = aim->MouseDown();
    _sinceRelease = held ? 0.0f : _sinceRelease + dt;
    // With _fadeSeconds at 0.5, a quarter of a second after the release gives a fade of 0.5; a
    // _cooledAlpha of 0.4 then makes alpha 1 - 0.6 * 0.5 = 0.7. The lower bound keeps a zero
    // _fadeSeconds from dividing by zero.
    const float fade = std::clamp(_sinceRelease / std::max(_fadeSeconds, 1e-3f), 0.0f, 1.0f);
    const float alpha = 1.0f + (_cooledAlpha - 1.0f) * fade;

    // On what the release will hit, or on the aim point before any cast has hit.
    const glm::vec3 at =
        aim->HasHookAttachment() ? aim->ArrowDestination() : marker->GetNode().Position();
    const glm::vec3 screen = camera->WorldToScreenPoint(at);
    const engine::Canvas* canvas = _canvas.Get();
    const float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-3f) : 1.0f;
    // Maps the marker's scale from 0.4..2.0 to 0..1: a scale of 1.2 gives 0.5, a ring halfway
    // between _minSize and _maxSize.
    const float grown = std::clamp((marker->GetNode().LocalScale().x - 0.4f) / 1.6f, 0.0f, 1.0f);
    const float size = _minSize + (_maxSize - _minSize) * grown;
    // A point behind the camera still yields screen coordinates, so depth decides whether the
    // images are shown.
    const bool inFront = screen.z > 0.0f;
    Show(_ring.Get(), inFront);
    Show(_dot.Get(), inFront);
    // Screen pixels become canvas units: 960 pixels at a scale factor of 2 are 480.
    const glm::vec2 point = glm::vec2(screen) / scale;
    Place(_ring.Get(), point, size, alpha);
    Place(_dot.Get(), point, size * 0.18f, alpha);

    // Stays null unless the pointer is held over a target, so letting go also ends the glow.
    engine::GameObject* under = nullptr;
    if (held && aim->HasHookAttachment()) {
        const engine::Collider* collider = aim->HookAttachment().GetCollider();
        game::Target* target =
            collider ? collider->GetGameObject().GetComponentInParent<game::Target>() : nullptr;
        if (IsTarget(target)) under = &target->GetGameObject();
    }
    Highlight(under);
    // The glow breathes, so it reads as a highlight rather than as the object's colour.
    const float glow = 0.5f + 0.5f * std::sin(_time * 2.0f * 3.14159f * 2.5f);
    for (Glow& g : _glows) {
        engine::MeshRenderer* r = g.renderer.Get();
        if (!r) continue;
        // A mood change recolours the object: glow from its new colour then.
        if (r->Color() != g.shown) g.color = r->Color();
        // Mixed from the saved colour rather than the current one, or the tint would build up
        // frame after frame. Its weight moves between 0.25 and 0.45.
        const glm::vec3 lit =
            glm::mix(glm::vec3(g.color), glm::vec3(1.0f, 0.96f, 0.7f), 0.25f + 0.2f * glow);
        // Remembered as set, so that the next frame can tell this colour from one given by other
        // code.
        g.shown = glm::vec4(lit, g.color.a);
        r->SetColor(g.shown);
        // A saved emission of 0 swings between 0.45 and 0.7; a high one is capped at 1.
        r->SetEmission(std::min(1.0f, g.emission + 0.45f + 0.25f * glow));
    }
}

void AimLook::Highlight(engine::GameObject* target) {
    // A null target with glows still listed does not return here: the highlighted object may have
    // been destroyed, which makes its handle read null too, and the list must still be emptied.
    if (target == _highlighted.Get() && (target || _glows.empty())) return;
    for (const Glow& g : _glows)
        if (engine::MeshRenderer* r = g.renderer.Get()) {
            r->SetEmission(g.emission);
            // A colour that other code has set since the last frame is left alone; only the glow's
            // own colour is undone.
            if (r->Color() == g.shown) r->SetColor(g.color);
        }
    _glows.clear();
    _highlighted = target;
    if (!target) return;
    // Walks the target and all its descendants with an explicit stack, so a model built from
    // several nodes glows as a whole.
    std::vector<engine::Node*> open{&target->GetNode()};
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        for (const auto& c : node->Owner().Components())
            if (c->IsAlive() && &c->Type() == &engine::MeshRenderer::StaticType()) {
                auto* r = static_cast<engine::MeshRenderer*>(c.get());
                // The shown colour starts equal to the saved one, so dropping the target before
                // the first glow restores correctly.
                _glows.push_back({engine::Handle<engine::MeshRenderer>(r), r->Emission(),
                                  r->Color(), r->Color()});
            }
        for (engine::Node* child : node->Children()) open.push_back(child);
    }
}

// The event brings only the target, so the place is read from the archer's current rope. Its end
// has finished flying by then and lies at the hit point; without a rope or an end there is no
// burst.
void AimLook::Pinned(game::Target* target, bool first) {
    game::CharacterAim* aim = _player.Get();
    game::Rope* rope = aim ? aim->CurrentRope() : nullptr;
    engine::RopeCollider* end = rope ? (first ? rope->Att1() : rope->Att2()) : nullptr;
    if (!end) return;
    const glm::vec3 at = end->GetNode().Position();
    if (IsTarget(target)) {
        Burst(at, {{1.0f, 0.95f, 0.55f, 1.0f}, 24, 0.14f, 5.5f, 180.0f, 0.32f, 0.2f, 0.05f});
        Burst(at, {{1.0f, 1.0f, 1.0f, 1.0f}, 6, 0.16f, 2.0f, 180.0f, 0.18f, 0.0f, 0.0f});
    } else {
        Burst(at, {{0.93f, 0.88f, 0.78f, 0.8f}, 12, 0.3f, 1.2f, 60.0f, 0.7f, -0.05f, 0.2f});
    }
}

}  // namespace feel
