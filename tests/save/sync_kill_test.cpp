// A process that syncs in a loop is killed at random moments; the file that survives each
// kill must parse and hold one state that was synced whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "save/atomic_file.h"
#include "save/save_image.h"
#include "save_fixture.h"
#include "sync_loop_state.h"

namespace savetest {
namespace {

// How long after its start a loop may be killed. A sanitized loop starts and syncs several
// times slower, so it is given longer to get going.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKillWindowMicros = 200000;
#else
constexpr int kKillWindowMicros = 40000;
#endif

pid_t StartSyncLoop(const std::filesystem::path& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(SAVE_SYNC_LOOP, SAVE_SYNC_LOOP, folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST_F(SaveTest, KilledAtAnyMomentTheSaveHoldsAWholeSyncedState) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, kKillWindowMicros);
    const auto path = folder / "LocalSave.es3";

    std::int32_t last = 0;
    int survivingFiles = 0;
    for (int kill = 0; kill < 50; ++kill) {
        const pid_t child = StartSyncLoop(folder);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Anything but our kill means the loop stopped on its own: it found a bad file.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << kill << ": the loop exited with " << WEXITSTATUS(status);

        std::string text;
        const auto read = engine::AtomicFile::Read(path, text);
        if (read == engine::AtomicFile::ReadStatus::Missing) {
            ASSERT_EQ(last, 0) << "kill " << kill << ": a synced save disappeared";
            continue;
        }
        ++survivingFiles;
        engine::SaveValues values;
        std::string error;
        ASSERT_TRUE(engine::SaveImage::Parse(text, values, error))
            << "kill " << kill << ": " << error;
        ASSERT_EQ(CheckState(values), "") << "kill " << kill;
        const std::int32_t counter = std::get<std::int32_t>(values.at("counter"));
        ASSERT_GE(counter, last) << "kill " << kill << ": the save went back in time";
        last = counter;
    }
    EXPECT_TRUE(FilesStartingWith("LocalSave.es3.corrupt-").empty());
    // The loop got going often enough for the kills to have landed inside syncs.
    EXPECT_GT(survivingFiles, 25);
    EXPECT_GT(last, 10);
}

}  // namespace
}  // namespace savetest
