#pragma once
// One walk over the active objects of the world per frame, collecting what the renderer
// draws into flat lists it keeps from frame to frame: the meshes with their world
// matrices, the particles, the contact shadows, the texts in the world, the sun and the
// sky. Switched-off objects are skipped with everything below them.
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

#include "render/lighting.h"
#include "render/primitives.h"
#include "render/view_cull.h"

namespace engine {

class GameObject;
class WorldText;
class World;

struct MeshDraw {
    /// Mesh space to world.
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    float stretch = 0.0f;
    float emission = 0.0f;
    float gloss = 0.0f;
    PrimitiveShape shape = PrimitiveShape::Box;
    bool castShadows = true;
    /// The matrix turns the mesh inside out (an odd number of negative scales).
    bool mirrored = false;
    /// Distance from the camera in units, for drawing see-through meshes far to near.
    float depth = 0.0f;
    /// Largest extent of the shape in the world, in units (picks the shape's detail).
    float extent = 0.0f;
    /// What the shape covers in the world, for culling.
    WorldBox box;
};

struct ParticleDraw {
    /// World position in units.
    glm::vec3 position{0.0f};
    /// Diameter in units.
    float size = 0.0f;
    glm::vec4 color{1.0f};
};

struct ShadowBlob {
    /// Centre on the ground, in world units.
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    float strength = 0.0f;
};

struct WorldTextDraw {
    const WorldText* text = nullptr;
    glm::mat4 transform{1.0f};
};

struct SunLight {
    /// Unit direction the light travels in.
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{1.0f};
    float shadowStrength = 0.55f;
    float shadowSoftness = 1.5f;
};

struct SceneFrame {
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;
    std::vector<ParticleDraw> particles;
    std::vector<ShadowBlob> blobs;
    std::vector<WorldTextDraw> texts;
    SunLight sun;
    EnvironmentSettings environment;
    int objects = 0;

    void Clear();
};

/// Fills `frame` from `world`; `cameraPosition` orders the see-through meshes.
void GatherScene(const World& world, const glm::vec3& cameraPosition, SceneFrame& frame);

}  // namespace engine
