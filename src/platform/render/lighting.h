#pragma once
// The sun and the sky. A DirectionalLight shines along its node's +z axis; an Environment
// gives the sky's colours, the ambient light and the haze. The renderer uses the first
// active one of each, and defaults of a bright afternoon when there is none.
#include <glm/vec3.hpp>

#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

template <class Owner>
class FieldTable;

class DirectionalLight final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// Red, green, blue in 0..1 (may go above 1 for a stronger sun).
    const glm::vec3& Color() const { return _color; }
    void SetColor(const glm::vec3& color) { _color = color; }
    /// Multiplier of the colour.
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    /// How dark a shadow is, 0 (none) to 1 (no sunlight at all in it).
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float strength) { _shadowStrength = strength; }
    /// Width of a shadow's soft edge, in shadow-map texels.
    float ShadowSoftness() const { return _shadowSoftness; }
    void SetShadowSoftness(float texels) { _shadowSoftness = texels; }

  private:
    glm::vec3 _color{1.0f, 0.96f, 0.88f};
    float _intensity = 0.8f;
    float _shadowStrength = 0.55f;
    float _shadowSoftness = 1.5f;
};

struct EnvironmentSettings {
    /// Sky colour straight up and at the horizon (also the haze colour).
    glm::vec3 skyTop{0.33f, 0.62f, 0.98f};
    glm::vec3 skyHorizon{0.78f, 0.90f, 1.0f};
    /// Ambient light from above and from below.
    glm::vec3 skyAmbient{0.5f, 0.55f, 0.66f};
    glm::vec3 groundAmbient{0.36f, 0.33f, 0.30f};
    /// Distances from the camera, in units, where haze begins and where it hides all.
    float fogStart = 40.0f;
    float fogEnd = 140.0f;

    static void Describe(FieldTable<EnvironmentSettings>& t);
};

class Environment final : public Component {
  public:
    static const TypeInfo& StaticType();

    const EnvironmentSettings& Settings() const { return _settings; }
    void SetSettings(const EnvironmentSettings& settings) { _settings = settings; }

  private:
    EnvironmentSettings _settings;
};

/// A soft dark patch on the ground under a character, so that it stands on the ground
/// even where the sun's shadow falls behind it.
class ContactShadow final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// Radius of the patch in units.
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    /// Darkness at the centre, 0..1.
    float Strength() const { return _strength; }
    void SetStrength(float strength) { _strength = strength; }
    /// World height of the ground the patch lies on, in units.
    float GroundHeight() const { return _groundHeight; }
    void SetGroundHeight(float y) { _groundHeight = y; }
    /// Height above the ground, in units, at which the patch has faded away.
    float FadeHeight() const { return _fadeHeight; }
    void SetFadeHeight(float height) { _fadeHeight = height; }

  private:
    float _radius = 0.5f;
    float _strength = 0.45f;
    float _groundHeight = 0.0f;
    float _fadeHeight = 3.0f;
};

}  // namespace engine
