#pragma once
// The one place where the game keeps anything from one run to the next. A persistent
// singleton holds the save "LocalSave.es3" open in memory; every other part reads and
// writes by key through the static operations, without a reference to the module.
//
// Reads and writes touch only the memory copy. The file is written at three moments of the
// app's life (focus regained, pause, quit) and when a caller asks for it with SyncNow: the
// finish panel does, so that a level's result survives a crash. Values written after the
// last sync are lost if the process ends without a pause or quit notice.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mono_singleton.h"
#include "save/save_value.h"

namespace engine {
class SaveFile;
}

namespace LumetraSDK {

class StorageModule : public KorvaneCore::MonoSingleton<StorageModule> {
  public:
    static const engine::TypeInfo& StaticType();
    StorageModule();
    ~StorageModule() override;

    /// Key of the list of synchronizable keys.
    static constexpr const char* SyncHashSet = "SyncHashSet";
    /// Key of the first-open marker; only its presence counts.
    static constexpr const char* CloudSynced = "SyncedToCloud";

    // --- static operations: each logs and returns a neutral result while closed ----------

    /// Opens the module, creating its persistent object when there is none. Logs "Init"
    /// (as an error, every call); calling it again once open changes nothing else.
    static void Initialize();
    /// A live instance exists and has opened the save.
    static bool IsInitialized();
    static bool HasKey(std::string_view key);
    /// The stored value, or `defaultValue` for an absent key. A value stored under another
    /// type logs the mismatch (an error and an exception entry) and gives T's zero value,
    /// not the default.
    template <engine::SaveValueType T>
    static T GetValue(std::string_view key, T defaultValue);
    /// The same with T's zero value (false, 0, 0.0, empty) as the default.
    template <engine::SaveValueType T>
    static T GetValue(std::string_view key) {
        return GetValue<T>(key, T{});
    }
    /// Stores in memory; the file gets it at the next sync point.
    template <engine::SaveValueType T>
    static void SetValue(std::string_view key, T value);
    static bool HasSynchronizableKey(std::string_view key);
    /// The stored list of synchronizable keys; none when there is no list.
    static std::optional<engine::SaveStringList> GetSynchronizableHashSet();
    static void SetSynchronizableHashSet(engine::SaveStringList list);
    /// The whole open save as the bytes of a save file.
    static std::optional<std::vector<std::uint8_t>> ReadSaveAsBytes();
    /// Merges a save-file image into the open save: its keys replace those of the same name,
    /// the others keep their values. The file changes at the next sync point only.
    static void WriteBytesToSave(std::span<const std::uint8_t> data);
    /// Writes the open save to its file now. False when the module is closed (logged) or
    /// the file could not be written (the serializer says why; the file keeps its last
    /// written contents).
    static bool SyncNow();
    /// Whether the last sync, at whichever moment, wrote the file; true before any. The host
    /// asks after the quit notice, so that a lost final save is not reported as success.
    static bool LastSyncSucceeded();

    // --- instance operations --------------------------------------------------------------

    /// Opens the save unless already open; runs when the module's object wakes.
    void Init() override;
    /// The stored value as T, or `defaultValue` for an absent key; a type mismatch is logged
    /// and gives T's zero value.
    template <engine::SaveValueType T>
    T Get(std::string_view key, T defaultValue);
    template <engine::SaveValueType T>
    void Set(std::string_view key, T value);
    bool HasSynchronizable(std::string_view key);
    /// The key test on the open save, without the open check.
    bool HasKeyPrivate(std::string_view key) const;
    /// Writes the whole memory copy to the file; false when it could not.
    bool Sync();

    /// Syncs on gaining focus only.
    void OnApplicationFocus(bool hasFocus) override;
    /// Syncs on pausing only.
    void OnApplicationPause(bool paused) override;
    /// Syncs. This takes the place of the singleton's own quit step: the instance stays
    /// registered, as the module is still the save's owner while the app goes down.
    void OnApplicationQuit() override;

  private:
    std::unique_ptr<engine::SaveFile> _file;
    bool _isInitialized = false;
    bool _lastSyncSucceeded = true;
};

}  // namespace LumetraSDK
