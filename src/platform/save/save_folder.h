#pragma once
// The folder that holds the save file and the analytics file. By default it is the
// platform's per-user data folder; the host replaces it (--save-dir, or a fresh temporary
// folder for each test host).
#include <filesystem>
#include <string>

namespace engine::SaveFolder {
/// The folder in use now.
const std::filesystem::path& Get();
/// Replaces the folder in use; an empty path goes back to Default().
void Set(std::filesystem::path folder);
/// $XDG_DATA_HOME/heartstring when that variable holds an absolute path, else
/// ~/.local/share/heartstring. Empty when no home folder can be found.
std::filesystem::path Default();
/// Creates `folder` when missing and checks that files can be written in it. False with
/// `error` set (naming the folder and the reason) when it cannot be used.
bool Prepare(const std::filesystem::path& folder, std::string* error = nullptr);
}  // namespace engine::SaveFolder
