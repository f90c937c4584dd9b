#include "render/mesh_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "render/shaders.h"
#include "render/tube_builder.h"

namespace engine {

MeshPass::MeshPass() {
    _lit.Build("meshes", shaders::kMeshVertex, shaders::kMeshFragment);
    _depth.Build("shadow casters", shaders::kShadowVertex, shaders::kShadowFragment);
    _sky.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    glGenVertexArrays(1, &_skyVao);
    // Round shapes far away or small on the screen need few sides.
    const int segments[kDetails] = {24, 14, 8};
    for (int d = 0; d < kDetails; ++d) {
        for (int i = 0; i < kPrimitiveShapeCount; ++i) {
            _shapes[d][i] = std::make_unique<GpuMesh>();
            _shapes[d][i]->Upload(BuildPrimitive(static_cast<PrimitiveShape>(i), segments[d]));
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
    if (ropes.Strands().empty()) return;
    BuildTubes(ropes, TubeSettings{}, _tubeData, &_tubeRanges);
    for (const RopeStrand& s : ropes.Strands()) _tubeColors.push_back(s.color);
    _tubes.Upload(_tubeData, true);
}

int MeshPass::DetailFor(float pixels) {
    return pixels >= 120.0f ? 0 : pixels >= 40.0f ? 1 : 2;
}

const GpuMesh& MeshPass::Mesh(PrimitiveShape shape, int detail) const {
    return *_shapes[std::clamp(detail, 0, kDetails - 1)][static_cast<int>(shape)];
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

int MeshPass::DrawShadows(const std::vector<MeshDraw>& draws, const glm::mat4& lightViewProj,
                          bool mirroredView) {
    _depth.Use();
    glUniformMatrix4fv(_depth.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const GLint model = _depth.Uniform("u_model");
    const GLint stretch = _depth.Uniform("u_stretch");
    int calls = 0;
    for (const MeshDraw& d : draws) {
        if (!d.castShadows) continue;
        SetCulling(d.shape, d.mirrored != mirroredView);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniform1f(stretch, d.stretch);
        // Shadows are soft: their casters need little detail.
        const GpuMesh& mesh = Mesh(d.shape, d.extent > 2.0f ? 1 : 2);
        mesh.Draw();
        _triangles += mesh.IndexCount() / 3;
        ++calls;
    }
    if (!_tubeRanges.empty()) {
        glEnable(GL_CULL_FACE);
        SetFrontFace(mirroredView);
        const glm::mat4 identity(1.0f);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniform1f(stretch, 0.0f);
        _tubes.Draw();
        _triangles += _tubes.IndexCount() / 3;
        ++calls;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return calls;
}

int MeshPass::DrawSky(const FrameLighting& l) {
    _sky.Use();
    glUniformMatrix4fv(_sky.Uniform("u_inverseViewProj"), 1, GL_FALSE,
                       glm::value_ptr(l.inverseViewProj));
    glUniform3fv(_sky.Uniform("u_cameraPos"), 1, glm::value_ptr(l.cameraPosition));
    glUniform3fv(_sky.Uniform("u_top"), 1, glm::value_ptr(l.environment.skyTop));
    glUniform3fv(_sky.Uniform("u_horizon"), 1, glm::value_ptr(l.environment.skyHorizon));
    const glm::vec3 toSun = -l.sun.direction;
    glUniform3fv(_sky.Uniform("u_toSun"), 1, glm::value_ptr(toSun));
    glUniform3fv(_sky.Uniform("u_sunColor"), 1, glm::value_ptr(l.sun.color));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return 1;
}

void MeshPass::SetLighting(const FrameLighting& l) {
    _lit.Use();
    glUniformMatrix4fv(_lit.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(l.viewProj));
    const glm::mat4 lightViewProj = l.shadows ? l.shadows->ViewProjection() : glm::mat4(1.0f);
    glUniformMatrix4fv(_lit.Uniform("u_lightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const glm::vec3 toSun = -l.sun.direction;
    glUniform3fv(_lit.Uniform("u_toSun"), 1, glm::value_ptr(toSun));
    glUniform3fv(_lit.Uniform("u_sunColor"), 1, glm::value_ptr(l.sun.color));
    glUniform3fv(_lit.Uniform("u_skyAmbient"), 1, glm::value_ptr(l.environment.skyAmbient));
    glUniform3fv(_lit.Uniform("u_groundAmbient"), 1, glm::value_ptr(l.environment.groundAmbient));
    glUniform3fv(_lit.Uniform("u_cameraPos"), 1, glm::value_ptr(l.cameraPosition));
    glUniform3fv(_lit.Uniform("u_fogColor"), 1, glm::value_ptr(l.environment.skyHorizon));
    glUniform2f(_lit.Uniform("u_fog"), l.environment.fogStart,
                std::max(l.environment.fogEnd, l.environment.fogStart + 1e-3f));
    glUniform1f(_lit.Uniform("u_shadowStrength"), l.shadows ? l.sun.shadowStrength : 0.0f);
    glUniform1f(_lit.Uniform("u_shadowSoftness"), l.sun.shadowSoftness);
    const float texel = l.shadows ? 1.0f / static_cast<float>(l.shadows->Size()) : 0.0f;
    glUniform2f(_lit.Uniform("u_shadowTexel"), texel, texel);
    if (l.shadows) l.shadows->BindTexture(2);
    glUniform1i(_lit.Uniform("u_shadowMap"), 2);
}

int MeshPass::DrawMeshes(const std::vector<MeshDraw>& draws, const FrameLighting& l) {
    if (draws.empty()) return 0;
    SetLighting(l);
    const GLint model = _lit.Uniform("u_model");
    const GLint normal = _lit.Uniform("u_normalMatrix");
    const GLint stretch = _lit.Uniform("u_stretch");
    const GLint color = _lit.Uniform("u_color");
    const GLint emission = _lit.Uniform("u_emission");
    const GLint gloss = _lit.Uniform("u_gloss");
    for (const MeshDraw& d : draws) {
        SetCulling(d.shape, d.mirrored != l.mirroredView);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(d.normalMatrix));
        glUniform1f(stretch, d.stretch);
        glUniform4fv(color, 1, glm::value_ptr(d.color));
        glUniform1f(emission, d.emission);
        glUniform1f(gloss, d.gloss);
        const float pixels = d.extent * l.focalPixels / std::max(d.depth, 0.1f);
        const GpuMesh& mesh = Mesh(d.shape, DetailFor(pixels));
        mesh.Draw();
        _triangles += mesh.IndexCount() / 3;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return static_cast<int>(draws.size());
}

int MeshPass::DrawTubes(const FrameLighting& l) {
    if (_tubeRanges.empty()) return 0;
    SetLighting(l);
    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(_lit.Uniform("u_model"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(_lit.Uniform("u_normalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform1f(_lit.Uniform("u_stretch"), 0.0f);
    glUniform1f(_lit.Uniform("u_emission"), 0.0f);
    glUniform1f(_lit.Uniform("u_gloss"), 0.4f);
    glEnable(GL_CULL_FACE);
    SetFrontFace(l.mirroredView);
    int calls = 0;
    for (std::size_t i = 0; i < _tubeRanges.size(); ++i) {
        if (_tubeRanges[i].second == 0) continue;
        glUniform4fv(_lit.Uniform("u_color"), 1, glm::value_ptr(_tubeColors[i]));
        _tubes.Draw(_tubeRanges[i].first, _tubeRanges[i].second);
        _triangles += _tubeRanges[i].second / 3;
        ++calls;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return calls;
}

}  // namespace engine
