#pragma once
// Makes the renderer's component types known by name, for scene files.
namespace engine {
void RegisterRenderTypes();
}  // namespace engine
