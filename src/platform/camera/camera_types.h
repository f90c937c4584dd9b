#pragma once
namespace engine {
/// Makes the camera module's component types known by name, for scene files.
void RegisterCameraTypes();
}  // namespace engine
