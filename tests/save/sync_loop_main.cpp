// save_sync_loop FOLDER: syncs a save in a loop until it is killed, for the kill test. Each
// sync writes a state whose keys all derive from "counter", so a reader can tell a synced
// state from a torn one; it starts from the counter it finds, so progress carries across
// kills.
#include <cstdio>
#include <cstdlib>

#include "save/save_file.h"
#include "save/save_folder.h"
#include "sync_loop_state.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_sync_loop FOLDER\n");
        return 2;
    }
    engine::SaveFolder::Set(argv[1]);
    auto file = engine::SaveFile::Open("LocalSave.es3");
    if (!file || !file->SetAsidePath().empty()) return 3;  // the parent finds the aside file too
    std::int32_t counter = file->Load<std::int32_t>("counter", 0).value;
    for (;;) {
        savetest::WriteState(*file, ++counter);
        if (!file->Sync()) return 4;
    }
}
