/*
 * Draws the frame's geometry: shadow casters, sky, lit meshes and rope tubes. The constructor
 * builds the programs and every primitive at every detail; PrepareTubes must run before the
 * frame's shadows and tubes are drawn, since both use its ranges. DrawRuns serves the shadow and
 * the lit pass alike, taking its records from _instances, which must hold the same batch whose
 * runs are passed. The drawing methods return their number of draw calls, add mesh and tube
 * triangles to _triangles, and put culling and winding back to their defaults.
 */
#include "render/mesh_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "render/shaders.h"
#include "render/tube_builder.h"

namespace engine {
namespace {

// The tubes are built in world space: one instance of the identity, lit a little glossy.
MeshInstance TubeInstance(const glm::vec4& color) {
    MeshInstance m;
    m.rows[0] = {1, 0, 0, 0};
    m.rows[1] = {0, 1, 0, 0};
    m.rows[2] = {0, 0, 1, 0};
    m.color = color;
    m.material = {0.0f, 0.0f, 0.4f};
    return m;
}

}  // namespace

MeshPass::MeshPass() {
    _lit.Build("meshes", shaders::kMeshVertex, shaders::kMeshFragment);
    std::string beyond = shaders::kMeshFragment;
    // A version directive has to stay ahead of everything else in a shader, so the define goes in
    // after the first line.
    beyond.insert(beyond.find('\n') + 1, "#define BEYOND_THE_SHADOWS\n");
    _litBeyondShadows.Build("meshes beyond the shadows", shaders::kMeshVertex, beyond.c_str());
    _depth.Build("shadow casters", shaders::kShadowVertex, shaders::kShadowFragment);
    _sky.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    // The sky is drawn without vertex buffers, so this vertex array stays empty.
    glGenVertexArrays(1, &_skyVao);
    // Round shapes far away or small on the screen need few sides.
    for (int d = 0; d < kShapeDetails; ++d) {
        for (int i = 0; i < kPrimitiveShapeCount; ++i) {
            _shapes[d][i] = std::make_unique<GpuMesh>();
            _shapes[d][i]->Upload(
                BuildPrimitive(static_cast<PrimitiveShape>(i), kDetailSegments[d]));
        }
    }
}

MeshPass::~MeshPass() {
    glDeleteVertexArrays(1, &_skyVao);
}

void MeshPass::PrepareTubes(const RopeLines& ropes) {
    _tubeData.Clear();
    _tubeRanges.clear();
    _tubeColors.clear();
    // With the ranges already cleared, a frame without ropes draws no tubes, although the buffers
    // still hold the earlier ones.
    if (ropes.Strands().empty()) return;
    BuildTubes(ropes, TubeSettings{}, _tubeData, &_tubeRanges);
    // DrawTubes pairs colour i with range i, so there must be one range per strand, in the same
    // order.
    for (const RopeStrand& s : ropes.Strands()) _tubeColors.push_back(s.color);
    _tubes.Upload(_tubeData, true);
}

GpuMesh& MeshPass::Mesh(PrimitiveShape shape, int detail) {
    return *_shapes[std::clamp(detail, 0, kShapeDetails - 1)][static_cast<int>(shape)];
}

void MeshPass::SetFrontFace(bool mirrored) {
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

void MeshPass::SetCulling(PrimitiveShape shape, bool mirrored) {
    // Open shapes show both sides; gl_FrontFacing still needs the right winding.
    if (IsClosed(shape))
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    SetFrontFace(mirrored);
}

void MeshPass::DrawRuns(const MeshBatch& batch, RunRange runs, bool mirroredView) {
    for (std::uint32_t r = runs.begin; r < runs.end; ++r) {
        const InstanceRun& run = batch.Runs()[r];
        // Two mirrorings cancel out: a mirrored mesh in a mirrored view is wound counter-clockwise
        // again.
        SetCulling(run.shape, run.mirrored != mirroredView);
        GpuMesh& mesh = Mesh(run.shape, run.detail);
        mesh.DrawInstances(_instances, run.first, run.count);
        // A mesh of 36 indices drawn for 5 instances counts 12 * 5 = 60 triangles.
        _triangles += static_cast<long long>(mesh.IndexCount() / 3) * run.count;
    }
}

int MeshPass::DrawShadows(const MeshBatch& batch, RunRange runs, const glm::mat4& lightViewProj,
                          bool mirroredView) {
    _depth.Use();
    glUniformMatrix4fv(_depth.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    DrawRuns(batch, runs, mirroredView);
    int calls = static_cast<int>(runs.end - runs.begin);
    if (!_tubeRanges.empty()) {
        glEnable(GL_CULL_FACE);
        SetFrontFace(mirroredView);
        // The tubes' vertex array has no instance attributes, so they are set as constants. One
        // colour serves all strands here, which lets a single call draw them together.
        InstanceBuffer::SetConstant(TubeInstance(glm::vec4(1.0f)));
        _tubes.Draw();
        _triangles += _tubes.IndexCount() / 3;
        ++calls;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return calls;
}

int MeshPass::DrawSky(const FrameLighting& l, bool behind) {
    _sky.Use();
    glUniformMatrix4fv(_sky.Uniform("u_inverseViewProj"), 1, GL_FALSE,
                       glm::value_ptr(l.inverseViewProj));
    glUniform3fv(_sky.Uniform("u_cameraPos"), 1, glm::value_ptr(l.cameraPosition));
    glUniform3fv(_sky.Uniform("u_top"), 1, glm::value_ptr(l.environment.skyTop));
    glUniform3fv(_sky.Uniform("u_horizon"), 1, glm::value_ptr(l.environment.skyHorizon));
    const glm::vec3 toSun = -l.sun.direction;
    glUniform3fv(_sky.Uniform("u_toSun"), 1, glm::value_ptr(toSun));
    glUniform3fv(_sky.Uniform("u_sunColor"), 1, glm::value_ptr(l.sun.color));
    // The sky lies on the far plane: behind, it fills what is still at the cleared depth.
    if (behind) {
        glEnable(GL_DEPTH_TEST);
        // A sky at the far plane has exactly the cleared depth, which the usual GL_LESS would
        // reject.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The sky must leave no depth behind, or it could hide meshes drawn later.
    glDepthMask(GL_FALSE);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // The other passes count on this depth state and do not set it themselves.
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    return 1;
}

// Fills either lit program. A uniform that one of them lacks has location -1, and setting it does
// nothing, so both can share this code.
void MeshPass::SetLighting(const FrameLighting& l, const GlProgram& program) {
    program.Use();
    glUniformMatrix4fv(program.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(l.viewProj));
    // Without a shadow map the matrix is a mere filler; the shadow strength of 0 below goes with
    // it.
    const glm::mat4 lightViewProj = l.shadows ? l.shadows->ViewProjection() : glm::mat4(1.0f);
    glUniformMatrix4fv(program.Uniform("u_lightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProj));
    const glm::vec3 toSun = -l.sun.direction;
    glUniform3fv(program.Uniform("u_toSun"), 1, glm::value_ptr(toSun));
    glUniform3fv(program.Uniform("u_sunColor"), 1, glm::value_ptr(l.sun.color));
    glUniform3fv(program.Uniform("u_skyAmbient"), 1, glm::value_ptr(l.environment.skyAmbient));
    glUniform3fv(program.Uniform("u_groundAmbient"), 1,
                 glm::value_ptr(l.environment.groundAmbient));
    glUniform3fv(program.Uniform("u_cameraPos"), 1, glm::value_ptr(l.cameraPosition));
    glUniform3fv(program.Uniform("u_fogColor"), 1, glm::value_ptr(l.environment.skyHorizon));
    // Keeps the end of the haze beyond its start: 40 and 40 become 40 and 40.001, so the shader
    // gets a range that is not empty.
    glUniform2f(program.Uniform("u_fog"), l.environment.fogStart,
                std::max(l.environment.fogEnd, l.environment.fogStart + 1e-3f));
    glUniform1f(program.Uniform("u_shadowStrength"), l.shadows ? l.sun.shadowStrength : 0.0f);
    glUniform1f(program.Uniform("u_shadowSoftness"), l.sun.shadowSoftness);
    // The size of one shadow-map texel in texture coordinates: a map of 2048 gives about 0.00049.
    const float texel = l.shadows ? 1.0f / static_cast<float>(l.shadows->Size()) : 0.0f;
    glUniform2f(program.Uniform("u_shadowTexel"), texel, texel);
    // The texture unit here and the sampler's value below must stay the same number.
    if (l.shadows) l.shadows->BindTexture(2);
    glUniform1i(program.Uniform("u_shadowMap"), 2);
}

int MeshPass::DrawMeshes(const MeshBatch& batch, RunRange runs, const FrameLighting& l,
                         bool beyondShadows) {
    if (runs.Empty()) return 0;
    // If the variant for meshes beyond the shadows failed to build, the full program draws them
    // instead.
    SetLighting(l, beyondShadows && _litBeyondShadows.IsValid() ? _litBeyondShadows : _lit);
    DrawRuns(batch, runs, l.mirroredView);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return static_cast<int>(runs.end - runs.begin);
}

// Each strand needs a call of its own, because its colour is a constant attribute that holds for a
// whole draw.
int MeshPass::DrawTubes(const FrameLighting& l) {
    if (_tubeRanges.empty()) return 0;
    SetLighting(l, _lit);
    glEnable(GL_CULL_FACE);
    SetFrontFace(l.mirroredView);
    int calls = 0;
    for (std::size_t i = 0; i < _tubeRanges.size(); ++i) {
        // An empty range has to be skipped: GpuMesh::Draw takes a count of 0 as everything from
        // first onward and would draw the remaining strands in this colour.
        if (_tubeRanges[i].second == 0) continue;
        InstanceBuffer::SetConstant(TubeInstance(_tubeColors[i]));
        _tubes.Draw(_tubeRanges[i].first, _tubeRanges[i].second);
        _triangles += _tubeRanges[i].second / 3;
        ++calls;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return calls;
}

}  // namespace engine
