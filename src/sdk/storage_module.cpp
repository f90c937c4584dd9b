/*
 * Puts a static key-value interface in front of one module instance that holds the save file. The
 * value, list and raw-byte calls first check that the instance exists and its file is open; if
 * not, they log an error and return a fallback or do nothing. Initialize has to succeed before
 * them: it creates the instance when there is none and opens the file. Syncing is a separate step,
 * run on request and on application focus, pause and quit.
 */
#include "sdk/storage_module.h"

#include <algorithm>

#include "base/log.h"
#include "save/save_file.h"
#include "scene/fields.h"
#include "scene/world.h"
#include "sdk/global_constants.h"

namespace LumetraSDK {
namespace {
void LogClosed(std::string_view operation) {
    engine::Log::Error(std::string(operation) +
                       ": StorageModule is not initialized, make sure you initialize it before "
                       "calling to it's functions!");
}

/// The serializer's load, with a value of another type logged as the module reports it.
template <engine::SaveValueType T>
engine::SaveLoad<T> LoadReported(const engine::SaveFile& file, std::string_view key,
                                 T defaultValue) {
    engine::SaveLoad<T> load = file.Load<T>(key, std::move(defaultValue));
    // A mismatch is only logged here; the failed load still goes back, and each caller picks its
    // own fallback.
    if (!load.Ok()) {
        engine::Log::Error("Storage value " + std::string(key) + " is not a " +
                           std::string(engine::SaveTypeName<T>()) + " type");
        engine::Log::Exception(load.formatError);
    }
    return load;
}
}  // namespace

const engine::TypeInfo& StorageModule::StaticType() {
    return engine::DefineType<StorageModule>("StorageModule", [](auto& t) { DescribeBase(t); });
}

StorageModule::StorageModule() = default;
StorageModule::~StorageModule() = default;

// --- opening --------------------------------------------------------------------------------

void StorageModule::Initialize() {
    engine::Log::Error("Init");
    if (!HasInstance()) {
        if (!engine::World::CurrentOrNull()) {
            engine::Log::Error("StorageModule->Initialize: there is no world to hold the module");
            return;
        }
        // The new object wakes at once and its Init comes back here to open the save.
        CreateInstance(true);
    }
    StorageModule* instance = Instance();
    // After CreateInstance the nested call has usually opened the save already, so the outer call
    // stops here instead of opening it twice.
    if (!instance || instance->_isInitialized) return;
    instance->_file = engine::SaveFile::Open(GlobalConstants::LocalSaveFilePath);
    // The flag stays false on this path, so a later Initialize call tries to open the file again.
    if (!instance->_file) return;  // the serializer has said why
    // Must come before the next line: HasKey and SetValue refuse to work while the module counts
    // as uninitialized.
    instance->_isInitialized = true;
    // Written only when the key is missing, so a value already in the save is kept.
    if (!HasKey(CloudSynced)) SetValue(CloudSynced, true);
}

bool StorageModule::IsInitialized() {
    // HasInstance is tested first, so asking this question never reaches for an instance that is
    // not there.
    return HasInstance() && Instance()->_isInitialized;
}

void StorageModule::Init() {
    if (!_isInitialized) Initialize();
}

// --- values ---------------------------------------------------------------------------------

bool StorageModule::HasKey(std::string_view key) {
    if (!IsInitialized()) {
        LogClosed("StorageModule->HasKey");
        return false;
    }
    return Instance()->HasKeyPrivate(key);
}

bool StorageModule::HasKeyPrivate(std::string_view key) const {
    return _file && _file->KeyExists(key);
}

template <engine::SaveValueType T>
T StorageModule::GetValue(std::string_view key, T defaultValue) {
    if (!IsInitialized()) {
        LogClosed("StorageModule->GetValue<T>");
        return defaultValue;
    }
    return Instance()->Get<T>(key, std::move(defaultValue));
}

template <engine::SaveValueType T>
void StorageModule::SetValue(std::string_view key, T value) {
    if (!IsInitialized()) {
        LogClosed("StorageModule->SetValue");
        return;
    }
    Instance()->Set<T>(key, std::move(value));
}

template <engine::SaveValueType T>
T StorageModule::Get(std::string_view key, T defaultValue) {
    // A missing key and a mismatched type end differently. With a default of 5 for an int32 key,
    // an absent key gives 5, while a key holding a string gives T{}, which is 0.
    if (!HasKeyPrivate(key)) return defaultValue;
    engine::SaveLoad<T> load = LoadReported<T>(*_file, key, std::move(defaultValue));
    return load.Ok() ? std::move(load.value) : T{};
}

template <engine::SaveValueType T>
void StorageModule::Set(std::string_view key, T value) {
    if (_file) _file->Save<T>(key, std::move(value));
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A further value type needs its own line in the list below.
#define HEARTSTRING_STORAGE_TYPE(T)                                \
    template T StorageModule::GetValue<T>(std::string_view, T);    \
    template void StorageModule::SetValue<T>(std::string_view, T); \
    template T StorageModule::Get<T>(std::string_view, T);         \
    template void StorageModule::Set<T>(std::string_view, T);
HEARTSTRING_STORAGE_TYPE(bool)
HEARTSTRING_STORAGE_TYPE(std::int32_t)
HEARTSTRING_STORAGE_TYPE(float)
HEARTSTRING_STORAGE_TYPE(std::string)
HEARTSTRING_STORAGE_TYPE(engine::SaveStringList)
#undef HEARTSTRING_STORAGE_TYPE

// --- synchronizable keys ----------------------------------------------------------------------

bool StorageModule::HasSynchronizableKey(std::string_view key) {
    if (!IsInitialized()) {
        LogClosed("StorageModule->HasSynchronizableKey");
        return false;
    }
    return Instance()->HasSynchronizable(key);
}

bool StorageModule::HasSynchronizable(std::string_view key) {
    if (!HasKeyPrivate(SyncHashSet)) return false;
    // A value of another type is logged and comes back as an empty list, so the key then counts as
    // not synchronizable.
    const engine::SaveStringList list = GetValue<engine::SaveStringList>(SyncHashSet);
    return std::find(list.begin(), list.end(), key) != list.end();
}

std::optional<engine::SaveStringList> StorageModule::GetSynchronizableHashSet() {
    if (!IsInitialized()) {
        LogClosed("GetSynchronizableHashSet");
        return std::nullopt;
    }
    StorageModule* instance = Instance();
    // No stored list gives nullopt, while a stored list without entries gives an empty list, so
    // callers can tell the two apart.
    if (!instance->HasKeyPrivate(SyncHashSet)) return std::nullopt;
    // A value of another type under the key is logged and counts as no list.
    engine::SaveLoad<engine::SaveStringList> load =
        LoadReported<engine::SaveStringList>(*instance->_file, SyncHashSet, {});
    if (!load.Ok()) return std::nullopt;
    return std::move(load.value);
}

void StorageModule::SetSynchronizableHashSet(engine::SaveStringList list) {
    if (!IsInitialized()) {
        LogClosed("SetSynchronizableHashSet");
        return;
    }
    SetValue(SyncHashSet, std::move(list));
}

// --- raw image ------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> StorageModule::ReadSaveAsBytes() {
    if (!IsInitialized()) {
        LogClosed("StorageModule->ReadSaveAsBytes");
        return std::nullopt;
    }
    // The file pointer needs no test of its own, because Initialize sets the flag only after the
    // file has opened.
    return Instance()->_file->LoadRawBytes();
}

void StorageModule::WriteBytesToSave(std::span<const std::uint8_t> data) {
    if (!IsInitialized()) {
        LogClosed("StorageModule->WriteBytesToSave");
        return;
    }
    Instance()->_file->SaveRawBytes(data);
}

// --- sync points ----------------------------------------------------------------------------

bool StorageModule::Sync() {
    // Without an open file nothing is attempted, and the remembered result of the last sync stays
    // as it was.
    if (!_file) return false;
    _lastSyncSucceeded = _file->Sync();
    return _lastSyncSucceeded;
}

bool StorageModule::SyncNow() {
    if (!IsInitialized()) {
        LogClosed("StorageModule->SyncNow");
        return false;
    }
    return Instance()->Sync();
}

bool StorageModule::LastSyncSucceeded() {
    // With no instance there has been no sync that could fail, so the answer is true.
    return !HasInstance() || Instance()->_lastSyncSucceeded;
}

void StorageModule::OnApplicationFocus(bool hasFocus) {
    // Runs on gaining focus, not on losing it; going to the background is covered by the pause
    // handler. The result is not used here, but Sync keeps it for LastSyncSucceeded.
    if (hasFocus) Sync();
}

void StorageModule::OnApplicationPause(bool paused) {
    if (paused) Sync();
}

void StorageModule::OnApplicationQuit() {
    Sync();
}

}  // namespace LumetraSDK
