// The bot in the flight finale: where the archer comes down for a way of spending its taps,
// worked out with the flight's own rules, and the presses that follow from it.
//
// Why a flap is spent as soon as the wings take it and the vertical speed is at most 10 m/s:
// a flap adds 10 m/s upward to a vertical speed cut to 10, so it adds the most height when
// that speed is highest without being cut, and it sets the forward speed from the same
// vertical speed, at its best (6 + 4) from 6 m/s up. A flap put off to the top of the arc
// or its way down adds less height and slows the archer to as little as 6 m/s forward.
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/bot.h"
#include "base/log.h"
#include "base/screen.h"
#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/trampline.h"
#include "loop/time.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace heartstring {
namespace bot {
namespace {

// The tile whose top face holds `z`, or null.
const Tile* TileAt(const std::vector<Tile>& tiles, float z) {
    auto it = std::upper_bound(tiles.begin(), tiles.end(), z,
                               [](float v, const Tile& t) { return v < t.zMin; });
    if (it == tiles.begin()) return nullptr;
    --it;
    return z <= it->zMax ? &*it : nullptr;
}

float HighestTop(const std::vector<Tile>& tiles) {
    float top = -1e30f;
    for (const Tile& t : tiles) top = std::max(top, t.top);
    return top;
}

// Where along the road a body at (y, z) moving at (vy, vz) comes down to `top` with no
// more flaps, on the parabola the physics steps follow closely.
float BallisticZ(float y, float z, float vy, float vz, float top, float g) {
    const float disc = vy * vy + 2.0f * g * (y - top);
    if (disc < 0.0f) return z;  // below the tiles and not rising to them: it ends here
    return z + vz * (vy + std::sqrt(disc)) / g;
}

// The flap's own rule: the speeds it sets at once, its boost included (which lands at the
// next step, before that step's gravity).
void Flap(float& vy, float& vz, const FlightRules& r) {
    const float cut = std::clamp(vy, -r.maxVy, r.maxVy);
    vz = std::clamp(vy, r.minVz, r.maxVz) + r.boostZ;
    vy = cut + r.boostY;
}

struct Sim {
    FlightState s;
    float pendingY = 0.0f;  // boost of a flap made this frame, landing at the next step
    float pendingZ = 0.0f;
};

// Where the archer comes down at `z`: its feet reach `edge` either way, so it touches
// two tiles near a seam (and may count on either), or none near the row's ends.
Landing LandAt(const std::vector<Tile>& tiles, float z, float edge) {
    const Tile* t = TileAt(tiles, z);
    const Tile* back = TileAt(tiles, z - edge);
    const Tile* front = TileAt(tiles, z + edge);
    Landing l;
    l.z = z;
    l.multiplier = t ? t->multiplier : 0;
    l.clear = t && back == t && front == t;
    l.worst =
        l.clear
            ? l.multiplier
            : std::min({l.multiplier, back ? back->multiplier : 0, front ? front->multiplier : 0});
    return l;
}

// One frame of the game, with or without a press at its start: the physics step, then the
// wings' update (the tap, the block). Returns true when the step brought the archer down,
// with where in `landed`.
bool Frame(Sim& m, bool press, const std::vector<Tile>& tiles, float highest, const FlightRules& r,
           Landing& landed) {
    FlightState& s = m.s;
    s.vy += m.pendingY - r.gravity * r.step;
    s.vz += m.pendingZ;
    m.pendingY = m.pendingZ = 0.0f;
    s.y += s.vy * r.step;
    s.z += s.vz * r.step;
    if (s.vy < 0.0f && s.y <= highest) {
        const Tile* t = TileAt(tiles, s.z);
        if (!t || s.y <= t->top) {
            landed = LandAt(tiles, s.z, r.edge);
            return true;
        }
    }
    if (press && s.taps > 0 && s.canTap && !s.held) {
        s.vz = std::clamp(s.vy, r.minVz, r.maxVz);
        s.vy = std::clamp(s.vy, -r.maxVy, r.maxVy);
        m.pendingY = r.boostY;
        m.pendingZ = r.boostZ;
        --s.taps;
        s.canTap = false;
    }
    s.held = press;
    if (!s.canTap) {
        s.timer += r.step;
        if (s.timer >= r.tapBlock) s.canTap = true;
    }
    return false;
}

// The bot's rule for a press at the start of this frame (see PredictLanding).
bool RuleTaps(const Sim& m, const std::vector<Tile>& tiles, float highest, const FlightRules& r) {
    const FlightState& s = m.s;
    if (s.taps <= 0 || !s.canTap || s.held || s.onSpringboard || tiles.empty()) return false;
    // The flap reads the speed after this frame's step.
    float vy = s.vy + m.pendingY - r.gravity * r.step;
    float vz = s.vz + m.pendingZ;
    if (vy > r.maxVy) return false;
    const float y = s.y + vy * r.step, z = s.z + vz * r.step;
    Flap(vy, vz, r);
    // Half a unit of room for the steps' small departure from the parabola.
    return BallisticZ(y, z, vy, vz, highest, r.gravity) <= tiles.back().zMax - 0.5f;
}

Landing Fly(Sim m, bool pressFirst, int taps, const std::vector<Tile>& tiles,
            const FlightRules& r) {
    Landing landed;
    if (tiles.empty() || !(r.step > 0.0f)) return landed;
    const float highest = HighestTop(tiles);
    const int steps = static_cast<int>(r.horizon / r.step);
    for (int i = 0; i < steps; ++i) {
        const bool press = i == 0 ? pressFirst : taps > 0 && RuleTaps(m, tiles, highest, r);
        const int before = m.s.taps;
        if (Frame(m, press, tiles, highest, r, landed)) return landed;
        taps -= before - m.s.taps;
    }
    return landed;
}

}  // namespace

Landing PredictLanding(const FlightState& state, const std::vector<Tile>& tiles,
                       const FlightRules& rules, int taps) {
    Sim m{state};
    const bool first = taps > 0 && RuleTaps(m, tiles, HighestTop(tiles), rules);
    return Fly(m, first, taps, tiles, rules);
}

bool ShouldTap(const FlightState& state, const std::vector<Tile>& tiles, const FlightRules& rules) {
    const Sim m{state};
    if (!RuleTaps(m, tiles, HighestTop(tiles), rules)) return false;
    const Landing now = Fly(m, true, state.taps, tiles, rules);
    if (now.worst <= Fly(m, false, 0, tiles, rules).worst) return false;
    // Coming down on a seam the archer touches both tiles; a flap a frame later lands a
    // little shorter, clear on the nearer one, unless that costs a tile.
    return now.clear || Fly(m, false, state.taps, tiles, rules).worst < now.worst;
}

}  // namespace bot

namespace {

// The world box of a box collider on an unturned node.
BotPlayer::Box WorldBox(const engine::Node& node, const engine::BoxCollider& box) {
    const glm::vec3 centre = node.TransformPoint(box.Center());
    const glm::vec3 half = box.Size() * glm::abs(node.LossyScale()) * 0.5f;
    return {centre - half, centre + half};
}

// Height of the lowest point of the body's collider under its node, world units.
float FeetOffset(const engine::GameObject& o) {
    const glm::vec3 scale = o.GetNode().LossyScale();
    if (const auto* c = o.GetComponent<engine::CapsuleCollider>(); c && c->Direction() == 1)
        return (c->Center().y - std::max(c->Height() * 0.5f, c->Radius())) * scale.y;
    if (const auto* c = o.GetComponent<engine::BoxCollider>())
        return (c->Center().y - c->Size().y * 0.5f) * scale.y;
    if (const auto* c = o.GetComponent<engine::SphereCollider>())
        return (c->Center().y - c->Radius()) * scale.y;
    return 0.0f;
}

// How far the body's collider reaches along the road from its centre, world units.
float FootRadius(const engine::GameObject& o) {
    const glm::vec3 scale = glm::abs(o.GetNode().LossyScale());
    if (const auto* c = o.GetComponent<engine::CapsuleCollider>()) return c->Radius() * scale.z;
    if (const auto* c = o.GetComponent<engine::BoxCollider>()) return c->Size().z * 0.5f * scale.z;
    if (const auto* c = o.GetComponent<engine::SphereCollider>()) return c->Radius() * scale.z;
    return 0.0f;
}

}  // namespace

void BotPlayer::ReadTiles(const glm::vec3& archer) {
    _tiles.clear();
    for (game::HeartMulitplayer* m : engine::FindObjectsOfType<game::HeartMulitplayer>()) {
        const engine::GameObject& o = m->GetGameObject();
        const auto* box = o.GetComponent<engine::BoxCollider>();
        if (!box || !o.ActiveInHierarchy() || m->IsLanded()) continue;
        const Box b = WorldBox(o.GetNode(), *box);
        _tiles.push_back({b.min.z, b.max.z, b.max.y, m->Multiplier()});
    }
    std::sort(_tiles.begin(), _tiles.end(),
              [](const bot::Tile& a, const bot::Tile& b) { return a.zMin < b.zMin; });
    // Only the row ahead counts, should the level hold another finale farther on: the
    // first run of touching tiles that ends past the archer.
    std::size_t first = 0;
    while (first < _tiles.size() && _tiles[first].zMax <= archer.z) ++first;
    std::size_t last = first;
    while (last + 1 < _tiles.size() && _tiles[last + 1].zMin - _tiles[last].zMax < 1.0f) ++last;
    if (first < _tiles.size()) {
        _tiles.erase(_tiles.begin() + static_cast<std::ptrdiff_t>(last) + 1, _tiles.end());
        _tiles.erase(_tiles.begin(), _tiles.begin() + static_cast<std::ptrdiff_t>(first));
    } else {
        _tiles.clear();
    }
    _springboards.clear();
    for (game::Trampline* t : engine::FindObjectsOfType<game::Trampline>()) {
        const engine::GameObject& o = t->GetGameObject();
        if (const auto* box = o.GetComponent<engine::BoxCollider>(); box && o.ActiveInHierarchy())
            _springboards.push_back(WorldBox(o.GetNode(), *box));
    }
}

bool BotPlayer::HandleFlight(long long frame, game::CharacterAim& aim) {
    const game::CharacterFly* fly = aim.GetGameObject().GetComponent<game::CharacterFly>();
    const bool flying = fly && fly->Enabled() && (fly->IsInitialized() || !aim.Enabled());
    if (!flying) {
        if (_phase == Phase::flight) _phase = Phase::idle;
        return false;
    }
    if (_phase != Phase::flight) {
        _phase = Phase::flight;
        ReadTiles(aim.GetNode().Position());
    }
    // A press is held for one frame: the wings take a tap on the press, and the next tap
    // needs the release in between. A held aim press is let go the same way.
    if (_down) {
        _down = false;
        return true;
    }
    const engine::GameObject& archer = aim.GetGameObject();
    const engine::RigidBody* body = archer.GetComponent<engine::RigidBody>();
    if (!body || !fly->IsInitialized()) return true;
    bot::FlightState state;
    const glm::vec3 p = archer.GetNode().Position();
    const glm::vec3 v = body->Velocity();
    state.y = p.y + FeetOffset(archer);
    state.z = p.z;
    state.vy = v.y;
    state.vz = v.z;
    state.taps = fly->Taps();
    state.canTap = fly->CanTap();
    state.timer = fly->Timer();
    // The springboard launches again, as long as the archer is in it, and that launch
    // would undo a flap made before it.
    for (const Box& b : _springboards)
        state.onSpringboard |=
            state.y <= b.max.y + 0.05f && state.z >= b.min.z - 1.0f && state.z <= b.max.z + 1.0f;
    bot::FlightRules rules;
    rules.step = engine::Time::FixedDeltaTime();
    rules.tapBlock = game::CharacterFly::kTapBlock;
    rules.edge = FootRadius(archer) + 0.1f;
    if (!bot::ShouldTap(state, _tiles, rules)) return true;
    _position = engine::Screen::Size() * 0.5f;
    _down = true;
    ++_taps;
    engine::Log::Info(
        "bot: tap " + std::to_string(_taps) + " at frame " + std::to_string(frame) + ", " +
        std::to_string(state.taps - 1) + " left, coming down on x" +
        std::to_string(bot::PredictLanding(state, _tiles, rules, state.taps).multiplier));
    return true;
}

}  // namespace heartstring
