/*
 * Holds the configured flag in one variable for the whole process, which tests may override and
 * restore.
 */
#include "base/build_info.h"

namespace engine::BuildInfo {
namespace {
bool g_development = HEARTSTRING_DEV_FLAG != 0;
}
bool IsDevelopmentBuild() { return g_development; }
void SetDevelopmentBuildForTests(bool value) { g_development = value; }
bool ConfiguredDevelopmentBuild() { return HEARTSTRING_DEV_FLAG != 0; }
}  // namespace engine::BuildInfo
