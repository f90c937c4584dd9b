#pragma once
// A fresh folder per test for save files, removed afterwards, and helpers to read and write
// raw file contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.h"
#include "save/save_folder.h"

namespace savetest {

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("heartstring_save_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterized tests have slashes in their names
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        _previous = engine::SaveFolder::Get();
        engine::SaveFolder::Set(folder);
    }
    void TearDown() override {
        engine::SaveFolder::Set(_previous);
        std::filesystem::remove_all(folder);
    }

    static std::string ReadText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteText(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    /// Files in the folder whose name starts with `prefix`.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
        return out;
    }

    std::filesystem::path folder;
    engine::LogCapture log;

  private:
    std::filesystem::path _previous;
};

}  // namespace savetest
