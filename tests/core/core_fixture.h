#pragma once
// A fresh headless game per test, with scene files written to a folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/headless_host.h"
#include "base/log.h"

namespace core_test {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = std::filesystem::temp_directory_path() /
                (std::string("heartstring_core_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        heartstring::HostSettings settings;
        settings.resourceRoot = _root.string();
        host = std::make_unique<heartstring::HeadlessHost>(settings);
    }
    void TearDown() override {
        host.reset();
        std::filesystem::remove_all(_root);
    }

    /// Writes a scene file holding `objects` (the JSON array's items) under `name`.
    void WriteScene(const std::string& name, const std::string& objects) {
        std::ofstream(_root / (name + ".json"))
            << R"({"format": 1, "objects": [)" << objects << "]}";
    }
    /// Loads `name`, failing the test when it does not load.
    void Load(const std::string& name) { ASSERT_TRUE(host->LoadScene(name)); }

    std::unique_ptr<heartstring::HeadlessHost> host;
    engine::LogCapture log;

  private:
    std::filesystem::path _root;
};

/// Entries logged at `level` whose message is exactly `message`.
inline int CountExact(const engine::LogCapture& log, engine::LogLevel level,
                      const std::string& message) {
    int n = 0;
    for (const auto& e : log.Entries())
        if (e.level == level && e.message == message) ++n;
    return n;
}

}  // namespace core_test
