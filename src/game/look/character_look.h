#pragma once
// The look of a character: when its object wakes it builds the bone hierarchy of the
// game's character models (the thirteen bones that ragdolls and animations use, with a few
// in between) out of primitive shapes, dressed by kind: men in shirts and trousers with
// short hair and broad shoulders, women in dresses with long hair, the archer in green
// with wings and a bow. It also adds the skeleton, the animation state machine of the kind
// (unless the object has one), a contact shadow that follows the body (a ragdoll's too),
// and the effects the game plays:
//   "RainCloud"   a ParticleEffect raining from a cloud over the head; the character looks
//                 sad (grey, the cloud shown) exactly while this effect plays
//   "HappyEmoji", "AngryEmoji"  bursts over the head
//   "Warning"     a red "!" badge over a sad character within 20 units of the archer
// The archer's bow ("Bow", in the left hand) and nocked arrow ("Arrow", in the right) are
// objects of their own, for the game to switch.
//
// A clone of a built character keeps its bones and is not built again.
#include <glm/vec4.hpp>

#include <string>
#include <vector>

#include "fx/particle_effect.h"
#include "render/mesh_renderer.h"
#include "scene/component.h"
#include "scene/enum_names.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {
template <class Owner>
class FieldTable;
}

namespace look {

enum class LookKind { Man = 0, Woman = 1, Archer = 2 };
/// The numbers follow the game's moods.
enum class LookMood { Sad = 0, Happy = 1 };

/// One shape of the look and the colour it has while the character is happy.
struct LookPart {
    engine::Handle<engine::MeshRenderer> part;
    glm::vec4 color{1.0f};

    static void Describe(engine::FieldTable<LookPart>& t);
};

class CharacterLook final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    LookKind Kind() const { return _kind; }
    /// Picks among the kind's outfits, skins and hair colours.
    int Variant() const { return _variant; }
    /// Sad or happy as shown now.
    LookMood ShownMood() const { return _shownSad ? LookMood::Sad : LookMood::Happy; }
    /// Starts (sad) or stops (happy) the rain; the look follows on the next late update.
    void SetMood(LookMood mood);
    /// The rain cloud's effect, or null before the look is built.
    engine::ParticleEffect* Rain() const { return _rain.Get(); }
    const std::vector<LookPart>& Parts() const { return _parts; }
    /// The warning badge over the head, or null before the look is built.
    engine::GameObject* Warning() const { return _warning.Get(); }
    /// The object of the blob shadow, kept on the ground under the pelvis.
    engine::GameObject* Shadow() const { return _shadow.Get(); }

    void Awake() override;
    void LateUpdate() override;

  private:
    friend struct CharacterBuilder;
    void Build();
    void ShowSad(bool sad);
    void FollowBody();

    void ShowWarning();

    /// Distance to the archer within which a sad character shows its warning, in units.
    static constexpr float kWarningDistance = 20.0f;
    /// Height of the pelvis bone over the feet when standing, in units.
    static constexpr float kPelvisHeight = 0.95f;

    LookKind _kind = LookKind::Man;
    int _variant = 0;
    /// Mood at wake: a sad character starts its rain at once.
    LookMood _mood = LookMood::Happy;
    /// State the animation plays from wake; empty: the state machine's entry state.
    std::string _startState;
    bool _addAnimator = true;

    std::vector<LookPart> _parts;
    engine::Handle<engine::ParticleEffect> _rain;
    engine::Handle<engine::GameObject> _cloud;  // the puffs, shown while sad
    engine::Handle<engine::GameObject> _shadow;
    engine::Handle<engine::GameObject> _warning;  // shown while sad and near the archer
    engine::Handle<engine::GameObject> _player;
    engine::Handle<engine::GameObject> _pelvis;
    bool _shownSad = false;
};

}  // namespace look

namespace engine {

template <>
struct EnumNames<look::LookKind> {
    static constexpr const char* names[] = {"Man", "Woman", "Archer"};
};

template <>
struct EnumNames<look::LookMood> {
    static constexpr const char* names[] = {"Sad", "Happy"};
};

}  // namespace engine
