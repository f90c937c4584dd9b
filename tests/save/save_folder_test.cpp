/*
 * Checks where saves go by default, how a save folder is created or refused with a reason, and how
 * an explicit choice is undone.
 */
#include "save/save_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "save_fixture.h"
#include "support/scoped_env.h"

namespace savetest {
namespace {

namespace SaveFolder = engine::SaveFolder;

using testsupport::ScopedEnv;

TEST(SaveFolderDefault, FollowsXdgDataHomeThenTheHomeFolder) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/user");
        EXPECT_EQ(SaveFolder::Default(), "/data/user/heartstring");
    }
    ScopedEnv home("HOME", "/home/player");
    // An empty or relative XDG_DATA_HOME counts as unset, so both values must lead to the folder
    // under HOME.
    for (const char* ignored : {"", "relative/data"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(SaveFolder::Default(), "/home/player/.local/share/heartstring") << ignored;
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(SaveFolder::Default(), "/home/player/.local/share/heartstring");
}

TEST_F(SaveTest, PrepareCreatesTheFolderOrSaysWhyItCannot) {
    std::string error;
    EXPECT_TRUE(SaveFolder::Prepare(folder / "a" / "b", &error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a" / "b"));

    WriteText(folder / "file", "x");
    EXPECT_FALSE(SaveFolder::Prepare(folder / "file", &error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    // Here the path does not exist yet, but its parent is a plain file, so creation itself fails
    // and gives a different message.
    EXPECT_FALSE(SaveFolder::Prepare(folder / "file" / "below", &error));
    EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
    EXPECT_NE(error.find((folder / "file" / "below").string()), std::string::npos) << error;
    EXPECT_FALSE(SaveFolder::Prepare("", &error));
}

TEST_F(SaveTest, SetWithAnEmptyPathGoesBackToTheDefault) {
    // SetUp chose the test's own folder, so Get answers the default only if the empty path cleared
    // that choice.
    SaveFolder::Set("");
    EXPECT_EQ(SaveFolder::Get(), SaveFolder::Default());
}

}  // namespace
}  // namespace savetest
