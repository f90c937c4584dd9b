#pragma once
// A world to test in, built in one line: derive a test from SceneTest. Each test gets a
// headless host (world, frame loop, fixed 1/60 s frames) on a fresh resource folder of
// its own, an empty hook log, and a log capture that keeps stderr quiet.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/headless_host.h"
#include "base/log.h"
#include "scene/probe.h"
#include "scene/world.h"

namespace scenetest {

class SceneTest : public ::testing::Test {
  protected:
    SceneTest();
    ~SceneTest() override;

    engine::World& World() { return host->GetWorld(); }
    void Step(int frames = 1) { host->Step(frames); }
    /// Writes `json` as the resource `path` ("Scenes/A" becomes <folder>/Scenes/A.json).
    void WriteResource(const std::string& path, const std::string& json);
    /// A new active object carrying a Probe, under `parent` (keeping its local pose) or a root.
    Probe* AddProbe(const std::string& name, engine::GameObject* parent = nullptr);
    static engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr);

    engine::LogCapture log;
    std::filesystem::path folder;
    std::unique_ptr<heartstring::HeadlessHost> host;
};

}  // namespace scenetest
