#pragma once
// The save-file serializer: a keyed file of typed values held in memory. Reads and writes
// touch only the memory copy; Sync writes the whole save back, crash-safely. A file that
// cannot be read at opening is moved aside (its name tells when) and the save starts
// empty, so a damaged file never stops the game from starting.
//
// The file format is described in docs/save-format.md.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/save_value.h"

namespace engine {

/// What a typed load gave.
template <SaveValueType T>
struct SaveLoad {
    /// The stored value; the default when the key is absent or on a format error.
    T value{};
    /// Set when the stored value cannot be read as T: the format error's text.
    std::string formatError;
    bool Ok() const { return formatError.empty(); }
};

class SaveFile {
  public:
    /// Opens the save called `fileName` (a plain file name) in the save folder: the file's
    /// contents when it exists, an empty save otherwise. Null, with an error logged, for a
    /// name that is not a plain file name.
    static std::unique_ptr<SaveFile> Open(std::string_view fileName);
    /// Opens the save at `path`, by the same rules.
    static std::unique_ptr<SaveFile> OpenPath(std::filesystem::path path);

    const std::filesystem::path& Path() const { return _path; }
    /// Where an unreadable file found at opening was moved; empty when there was none.
    const std::filesystem::path& SetAsidePath() const { return _setAside; }

    /// Whether the memory copy holds `key`.
    bool KeyExists(std::string_view key) const { return _values.find(key) != _values.end(); }

    /// The value stored under `key` as T, or `defaultValue` when the key is absent. A value
    /// stored under another type gives a format error.
    template <SaveValueType T>
    SaveLoad<T> Load(std::string_view key, T defaultValue) const;

    /// Stores `value` under `key` in memory, replacing any earlier value of any type. Text
    /// that is not UTF-8 (in the key or the value) is refused with an error: false.
    template <SaveValueType T>
    bool Save(std::string_view key, T value);

    /// The memory copy as one file image: the bytes Sync would write.
    std::vector<std::uint8_t> LoadRawBytes() const;
    /// Merges a file image into memory: its keys replace those of the same name, the others
    /// keep their values. An unreadable image changes nothing: false, with an error logged.
    bool SaveRawBytes(std::span<const std::uint8_t> image);

    /// Writes the whole memory copy to the file, creating the folder when missing. False
    /// with an error logged (naming the file and the reason) when it could not; the file on
    /// disk is then the one of the previous sync.
    bool Sync();
    /// Successful syncs of any save since the program started: a host that keeps files
    /// somewhere slower (the browser's storage) copies them out when this has moved.
    static std::uint64_t SyncCount();

    const SaveValues& Values() const { return _values; }

  private:
    explicit SaveFile(std::filesystem::path path) : _path(std::move(path)) {}
    void ReadAtOpening();
    void SetAside(const std::string& reason);
    bool StoreValue(std::string_view key, SaveValue value);
    std::string FormatError(std::string_view key, std::string_view stored,
                            std::string_view requested) const;

    std::filesystem::path _path;
    std::filesystem::path _setAside;
    SaveValues _values;
};

template <SaveValueType T>
SaveLoad<T> SaveFile::Load(std::string_view key, T defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return {std::move(defaultValue), {}};
    if (const T* stored = std::get_if<T>(&it->second)) return {*stored, {}};
    return {std::move(defaultValue), FormatError(key, SaveTypeName(it->second), SaveTypeName<T>())};
}

template <SaveValueType T>
bool SaveFile::Save(std::string_view key, T value) {
    return StoreValue(key, SaveValue(std::in_place_type<T>, std::move(value)));
}

}  // namespace engine
