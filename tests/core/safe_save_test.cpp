// The safe save on every system, through the configuration file's save: the new text replaces the
// old file whole, a save that cannot be made keeps what is there, saves at the same time do not mix.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "config_file.h"
#include "file_helpers.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::PatternImage;
using test_files::ReadAll;
using test_files::TempDir;
using test_files::WriteAll;

using SafeSave = TempDir;

TEST_F(SafeSave, SaveReplacesAnExistingFileAndLeavesNothingBeside)
{
    const fs::path file = dir_ / "conf.txt";
    WriteAll(file, "old content");
    ConfigData config;
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", config).ok);
    EXPECT_EQ(ReadAll(file), FormatConfigText(config.ModuleImage()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SafeSave, SaveIntoAFolderThatIsAFileFails)
{
    WriteAll(dir_ / "plain", "x");
    ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(dir_ / "plain" / "conf.txt", "plain/conf.txt", config);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: plain/conf.txt");
    EXPECT_EQ(ReadAll(dir_ / "plain"), "x");
}

TEST_F(SafeSave, SaveOverAReadOnlyFileFailsAndKeepsIt)
{
    const fs::path file = dir_ / "conf.txt";
    WriteAll(file, "old content");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: conf.txt");
    EXPECT_EQ(ReadAll(file), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // Windows removes no read-only file, not even with the folder around it.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(SafeSave, SaveOverAFolderFails)
{
    fs::create_directory(dir_ / "conf.txt");
    ConfigData config;
    EXPECT_FALSE(SaveConfigFile(dir_ / "conf.txt", "conf.txt", config).ok);
    EXPECT_TRUE(fs::is_directory(dir_ / "conf.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Two saves onto one file at the same moment each get their own new file: both succeed and the
// file holds one of the two texts whole.
TEST_F(SafeSave, SavesAtTheSameTimeDoNotDisturbEachOther)
{
    const fs::path file = dir_ / "conf.txt";
    ConfigData first;
    first.SetImage(PatternImage(31));
    ConfigData second;
    second.SetImage(PatternImage(32));
    std::atomic<int> failures{0};
    auto saveMany = [&](const ConfigData& config) {
        for (int i = 0; i < 200; ++i) {
            if (!SaveConfigFile(file, "conf.txt", config).ok) {
                ++failures;
            }
        }
    };
    std::thread other(saveMany, std::cref(second));
    saveMany(first);
    other.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string text = ReadAll(file);
    EXPECT_TRUE(text == FormatConfigText(first.ModuleImage()) || text == FormatConfigText(second.ModuleImage()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace voskar
