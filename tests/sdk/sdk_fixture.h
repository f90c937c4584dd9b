#pragma once
// A headless game per test, with its own resource folder (scene files written by the test)
// and its own save folder, which outlives a restart of the game within the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/headless_host.h"
#include "base/log.h"
#include "sdk/storage_module.h"
#include "sdk/vibration_module.h"

namespace sdktest {

/// The module's persistent object, as the level scene carries it.
inline constexpr const char* kStorageObject =
    R"({"id": 100, "name": "StorageModule", "components": [{"type": "StorageModule", "fields": {"_dontDestroyOnLoad": true}}]})";

class SdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("heartstring_sdk_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res");
        LumetraSDK::VibrationModule::ResetForTests();
        WriteScene("Level", kStorageObject);
        WriteScene("Empty", "");
        StartGame();
    }
    void TearDown() override {
        host.reset();
        LumetraSDK::VibrationModule::ResetForTests();
        std::filesystem::remove_all(root);
    }

    void StartGame() {
        heartstring::HostSettings settings;
        settings.resourceRoot = (root / "res").string();
        settings.saveDir = (root / "save").string();
        host = std::make_unique<heartstring::HeadlessHost>(settings);
    }
    /// Quits the game (the quit notice syncs) and starts a new one on the same folders.
    void Restart() {
        host.reset();
        StartGame();
    }
    void WriteScene(const std::string& name, const std::string& objects) {
        std::ofstream(root / "res" / (name + ".json"))
            << R"({"format": 1, "objects": [)" << objects << "]}";
    }
    void Load(const std::string& name) { ASSERT_TRUE(host->LoadScene(name)); }

    std::filesystem::path SavePath() const { return root / "save" / "LocalSave.es3"; }
    std::string SaveText() const {
        std::ifstream in(SavePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteSave(const std::string& text) {
        std::filesystem::create_directories(root / "save");
        std::ofstream(SavePath(), std::ios::binary) << text;
    }
    /// Entries at `level` whose message is exactly `message`.
    int CountExact(engine::LogLevel level, const std::string& message) const {
        int n = 0;
        for (const auto& e : log.Entries())
            if (e.level == level && e.message == message) ++n;
        return n;
    }

    std::filesystem::path root;
    engine::LogCapture log;
    std::unique_ptr<heartstring::HeadlessHost> host;
};

}  // namespace sdktest
