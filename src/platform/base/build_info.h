#pragma once
// Facts fixed when the game is built.

namespace engine::BuildInfo {
/// True in development builds (Debug, or configured with HEARTSTRING_DEVELOPMENT=ON).
/// Some information and warning lines are written in development builds only.
bool IsDevelopmentBuild();
/// Overrides the flag for tests; pass the configured value back to restore it.
void SetDevelopmentBuildForTests(bool value);
/// The value the build was configured with.
bool ConfiguredDevelopmentBuild();
}  // namespace engine::BuildInfo
