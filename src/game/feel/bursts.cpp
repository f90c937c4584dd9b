/*
 * Builds a throwaway object with one particle effect from the caller's settings, plays it and
 * books its destruction.
 */
#include "game/feel/bursts.h"

#include "fx/particle_effect.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace feel {

void Burst(const glm::vec3& at, const BurstSettings& b) {
    engine::GameObject* object = engine::GameObject::Create("Burst");
    if (!object) return;
    object->GetNode().SetPosition(at);
    auto* effect = object->AddComponent<engine::ParticleEffect>();
    if (!effect) {
        engine::Destroy(object);
        return;
    }
    engine::ParticleSettings s;
    s.color = b.color;
    s.burstCount = b.count;
    s.startSize = b.size;
    s.speed = b.speed;
    s.spread = b.spread;
    s.lifetime = b.lifetime;
    s.gravity = b.gravity;
    s.radius = b.radius;
    s.duration = 0.0f;
    s.maxParticles = b.count;
    effect->SetSettings(s);
    effect->Play();
    // The extra 0.1 s outlasts the particles: with a lifetime of 0.8 the object goes after 0.9 s,
    // when the last has died.
    engine::Destroy(object, b.lifetime + 0.1f);
}

}  // namespace feel
