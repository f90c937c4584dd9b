#pragma once
// Whole-file reads and crash-safe whole-file replacement. A replacement writes a temporary
// file beside the target, flushes it to disk and renames it over the target, so a crash or
// kill at any moment leaves either the old file or the new one, never a torn one.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::AtomicFile {

enum class ReadStatus { Ok, Missing, Failed };

/// Reads the whole file into `out`. Missing when there is no file; Failed (with `error`
/// set) when it exists but cannot be read.
ReadStatus Read(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

/// Replaces the file at `path` with `data`. False with `error` set when it could not; the
/// old file, if any, is then untouched.
bool Replace(const std::filesystem::path& path, std::string_view data,
             std::string* error = nullptr);

/// The temporary file that Replace writes before renaming it: `path` + ".tmp".
std::filesystem::path TemporaryOf(const std::filesystem::path& path);

}  // namespace engine::AtomicFile
