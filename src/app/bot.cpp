// The bot's pointer: what it does each frame, from what the level shows. The finish panel
// comes first, then the flight finale (bot_fly.cpp), then aiming (bot_aim.cpp).
#include "app/bot.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/screen.h"
#include "game/aim/character_aim.h"
#include "game/level/finish_group.h"
#include "loop/time.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "ui/button.h"
#include "ui/ui_rect.h"

namespace heartstring {
namespace {

// Lower is the better button to press on the finish panel: go on when offered, else retry.
int ButtonRank(const engine::Button& button) {
    for (const engine::Node* n = &button.GetGameObject().GetNode(); n; n = n->Parent()) {
        std::string name = n->Owner().Name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.find("next") != std::string::npos) return 0;
        if (name.find("restart") != std::string::npos || name.find("retry") != std::string::npos)
            return 1;
        if (n->Owner().GetComponent<game::FinishGroup>()) break;
    }
    return 2;
}

template <class T>
T* FindFirst(const engine::World& world) {
    for (engine::GameObject* root : world.Roots())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace

BotPlayer::BotPlayer(const BotSettings& settings) : _settings(settings) {
    _position = engine::Screen::Size() * glm::vec2(0.5f, 0.3f);
}

void BotPlayer::Sample(long long frame, bool& down, glm::vec2& position) {
    _now = engine::Time::UnscaledTime();
    Decide(frame);
    down = _down;
    position = _position;
}

void BotPlayer::ResetForScene() {
    _phase = Phase::idle;
    _down = false;
    _aim.Reset();
    _panel.Reset();
    _shotIds.clear();
    _skips.clear();
    _firstPin.reset();
    _candidates.clear();
    _chosen = 0;
    _haveLast = false;
    _panelSeen = -1.0;
    _tiles.clear();
    _springboardZ.reset();
    _springboardLook = -1000;
    _pools.clear();
    _poolLook = -1000;
    _knownTargets.clear();
    _targetScanFrame = -1000;
}

void BotPlayer::Decide(long long frame) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) {
        _down = false;
        return;
    }
    if (world->SceneLoadCount() != _sceneLoads) {
        _sceneLoads = world->SceneLoadCount();
        ResetForScene();
    }
    if (HandlePanel()) return;
    game::CharacterAim* aim = _aim.Get();
    if (!aim) {
        aim = FindFirst<game::CharacterAim>(*world);
        _aim = aim;
    }
    if (!aim) {
        _down = false;
        return;
    }
    if (HandleFlight(frame, *aim)) return;
    if (aim->IsDead() || !aim->Enabled()) {
        _down = false;
        _phase = Phase::idle;
        return;
    }
    // Out of control for a while (the entry, a rope flight over lava): the archer does not
    // see the pointer then, so a press held now must stay held, or the game would never
    // see its release.
    if (!aim->IsSpawned()) return;
    HandleAiming(frame, *aim);
}

bool BotPlayer::HandlePanel() {
    if (_phase == Phase::panel) {
        // Held for a frame at least, so that the press and the release are seen apart.
        if (engine::Time::FrameCount() > _buttonPressFrame &&
            Since(_buttonPress) >= _settings.buttonHoldSeconds) {
            // Released over the button it went down on: that is the click.
            _down = false;
            ++_clicks;
            _phase = Phase::idle;
            _panelSeen = _now;  // should the scene not reload, try again after the delay
        }
        return true;
    }
    game::FinishGroup* panel = _panel.Get();
    if (!panel) {
        panel = FindFirst<game::FinishGroup>(engine::World::Current());
        _panel = panel;
    }
    if (!panel || !panel->GetGameObject().ActiveInHierarchy()) return false;
    _buttons.clear();
    panel->GetGameObject().GetComponentsInChildren(_buttons);
    engine::Button* best = nullptr;
    glm::vec2 point{0.0f};
    for (engine::Button* b : _buttons) {
        if (!b->IsClickable()) continue;
        const engine::UiRect* rect = b->GetGameObject().GetComponent<engine::UiRect>();
        if (!rect) continue;
        // Pressable only where the control raycast finds this very button on top, which is
        // also how the screen controls decide what a press and a release are over.
        const glm::vec2 centre = rect->ScreenRect().Center();
        engine::Ui::Raycast(centre, _hits);
        const engine::GameObject* top = _hits.empty() ? nullptr : _hits.front().object.Get();
        if (!top || top->GetComponentInParent<engine::Button>() != b) continue;
        if (!best || ButtonRank(*b) < ButtonRank(*best)) {
            best = b;
            point = centre;
        }
    }
    if (!best) {
        _panelSeen = -1.0;
        return false;
    }
    // The panel is up: whatever was held goes up first.
    if (_phase != Phase::idle || _down) {
        _down = false;
        _phase = Phase::idle;
        return true;
    }
    if (_panelSeen < 0.0) _panelSeen = _now;
    if (Since(_panelSeen) < _settings.buttonDelaySeconds) return true;
    _phase = Phase::panel;
    _position = point;
    _down = true;
    _buttonPress = _now;
    _buttonPressFrame = engine::Time::FrameCount();
    return true;
}

bool BotPlayer::WasShot(std::uint64_t id) const {
    return std::find(_shotIds.begin(), _shotIds.end(), id) != _shotIds.end();
}

bool BotPlayer::IsSkipped(std::uint64_t id) const {
    for (const Skip& s : _skips)
        if (s.id == id && _now < s.until) return true;
    return false;
}

glm::vec2 BotPlayer::PressPoint() const {
    // Low on the screen, clear of the panels; the pointer then has room to steer upward.
    static constexpr glm::vec2 kSpots[] = {
        {0.5f, 0.3f}, {0.5f, 0.45f}, {0.3f, 0.3f}, {0.7f, 0.3f}, {0.5f, 0.15f}};
    const glm::vec2 size = engine::Screen::Size();
    for (const glm::vec2 s : kSpots)
        if (!engine::Ui::IsOverControl(s * size)) return s * size;
    return kSpots[0] * size;
}

}  // namespace heartstring
