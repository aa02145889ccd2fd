// The safe save where the system has POSIX calls, through the configuration file's save: a save
// that fails while writing keeps the old file, links are followed, devices and pipes are written
// into, permissions are kept, a read-only folder or another user's file is handled.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config_file.h"
#include "file_helpers.h"
#include "safe_save.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::PatternImage;
using test_files::ReadAll;
using test_files::TempDir;
using test_files::WriteAll;

using SafeSave = TempDir;

// The file size limit makes the write fail half-way, the way a full disk does. It is set in a
// child process so that the test program itself keeps writing freely.
[[noreturn]] void SaveUnderFileSizeLimit(const fs::path& file)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
    std::exit(!outcome.ok && outcome.message == "Chyba zápisu souboru dat: conf.txt" ? 0 : 1);
}

TEST_F(SafeSave, SaveThatFailsWhileWritingKeepsTheOldFile)
{
    const fs::path file = dir_ / "conf.txt";
    const std::string old = "K2.4\r\nthe previous configuration\r\n";
    WriteAll(file, old);
    EXPECT_EXIT(SaveUnderFileSizeLimit(file), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Links planted where a save might put its new file: at the name the tool once used and at
// names editors commonly use. Whoever may write the folder must not get the save to write
// through them into another file of the user's.
TEST_F(SafeSave, SaveNeverWritesThroughALinkAtATemporaryName)
{
    const fs::path file = dir_ / "conf.txt";
    const fs::path victim = dir_ / "victim.txt";
    WriteAll(file, "old content");
    WriteAll(victim, "keep me");
    const std::vector<std::string> planted = {"conf.txt.voskar-tmp", "conf.txt.tmp", "conf.txt~",
                                              ".conf.txt.swp",       "conf.txt.new", ".voskar-save.tmp"};
    for (const std::string& name : planted) {
        fs::create_symlink(victim, dir_ / name);
    }
    fs::create_symlink(dir_ / "created-through-link.txt", dir_ / "conf.tmp");

    ConfigData config;
    config.SetImage(PatternImage(21));
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", config).ok);
    EXPECT_EQ(ReadAll(file), FormatConfigText(config.ModuleImage()));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_FALSE(fs::exists(dir_ / "created-through-link.txt"));
    for (const std::string& name : planted) {
        EXPECT_EQ(fs::read_symlink(dir_ / name), victim) << name;
    }
    // conf.txt, victim.txt, the planted links and nothing else
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(planted.size() + 3));
}

TEST_F(SafeSave, SaveKeepsTheModeOfAReplacedFileAndCreatesWithTheUsualOne)
{
    const fs::path file = dir_ / "conf.txt";
    WriteAll(file, "old content");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ConfigData config;
    ASSERT_TRUE(SaveConfigFile(file, "conf.txt", config).ok);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const mode_t previous = ::umask(027);
    const bool created = SaveConfigFile(dir_ / "new.txt", "new.txt", config).ok;
    ::umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(fs::status(dir_ / "new.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Links as the user may have made them: the save goes to the file a link names, creating it if
// need be, and the links stay links. A loop of links is refused and left as it is.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name in the folder, what it points to
    std::string savedTo;  // the file that receives the text; empty when the save fails
};

// Names the case in test listings.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveThroughLinks : public TempDir, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughLinks, FollowsLinksToTheFileTheyName)
{
    const LinkCase& c = GetParam();
    fs::create_directory(dir_ / "sub");
    for (const auto& [name, target] : c.links) {
        const std::string pointsTo = target.starts_with("/") ? (dir_ / target.substr(1)).string() : target;
        fs::create_symlink(pointsTo, dir_ / name);
    }
    ConfigData config;
    config.SetImage(PatternImage(41));
    const SaveOutcome outcome = SaveConfigFile(dir_ / "conf.txt", "conf.txt", config);
    if (c.savedTo.empty()) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: conf.txt");
    } else {
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(ReadAll(dir_ / c.savedTo), FormatConfigText(config.ModuleImage()));
    }
    for (const auto& [name, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
    }
    // nothing left beside the file that was written
    const auto entries = [](const fs::path& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    const std::ptrdiff_t written = c.savedTo.empty() ? 0 : 1;
    EXPECT_EQ(entries(dir_) + entries(dir_ / "sub"), static_cast<std::ptrdiff_t>(c.links.size()) + 1 + written);
}

// A leading "/" names a path inside the test's folder, made absolute.
const LinkCase LinkCases[] = {
    {"DanglingLinkIsSavedThrough", {{"conf.txt", "real.txt"}}, "real.txt"},
    {"DanglingLinkIntoAFolder", {{"conf.txt", "sub/real.txt"}}, "sub/real.txt"},
    {"DanglingAbsoluteLink", {{"conf.txt", "/sub/real.txt"}}, "sub/real.txt"},
    {"ChainOfLinks", {{"conf.txt", "sub/link"}, {"sub/link", "../real.txt"}}, "real.txt"},
    {"LinkLoop", {{"conf.txt", "other"}, {"other", "conf.txt"}}, ""},
    {"LinkToItself", {{"conf.txt", "conf.txt"}}, ""},
    {"LinkToAMissingFolder", {{"conf.txt", "missing/real.txt"}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLinks, ::testing::ValuesIn(LinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// Reads what arrives at fd until the expected amount or a pause of two seconds.
std::string ReadArriving(int fd, std::size_t expected)
{
    std::string text;
    char buffer[4096];
    while (text.size() < expected) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 2000) <= 0) {
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST_F(SafeSave, SaveIntoAPipeWritesIntoIt)
{
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ConfigData config;
    config.SetImage(PatternImage(51));
    const std::string text = FormatConfigText(config.ModuleImage());
    const SaveOutcome outcome = SaveConfigFile(pipe, "pipe", config);
    const std::string arrived = ReadArriving(reader, text.size());
    ::close(reader);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(arrived, text);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SafeSave, SaveIntoAPipeNobodyReadsFailsAtOnce)
{
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ConfigData config;
    const SaveOutcome outcome = SaveConfigFile(pipe, "pipe", config);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "Chyba zápisu souboru dat: pipe");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A terminal is a character device whose other end the test can read, as it cannot /dev/null's.
TEST_F(SafeSave, SaveIntoACharacterDeviceWritesIntoIt)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const fs::path device = ::ptsname(master);
    // Held open so that the terminal passes bytes unchanged and outlives the save's close.
    const int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    struct stat before {};
    ASSERT_EQ(::stat(device.c_str(), &before), 0);

    ConfigData config;
    config.SetImage(PatternImage(61));
    const std::string text = FormatConfigText(config.ModuleImage());
    std::string arrived;
    std::thread reader([&] { arrived = ReadArriving(master, text.size()); });
    const SaveOutcome outcome = SaveConfigFile(device, device.string(), config);
    reader.join();
    struct stat after {};
    const int stated = ::stat(device.c_str(), &after);
    ::close(slave);
    ::close(master);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(arrived, text);
    ASSERT_EQ(stated, 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// A folder in which no new file can be made: root may make one anywhere, so the save runs in a
// child process that gives root's rights away first. The child exits 0 when the save succeeded,
// 1 when it failed with the written message, 2 when it could not drop its rights.
int SaveInReadOnlyFolder(const fs::path& folder, const fs::path& file)
{
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            ::_exit(2);
        }
        if (::access(folder.c_str(), W_OK) == 0) {
            ::_exit(2);
        }
        const ConfigData config;
        const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
        ::_exit(outcome.ok ? 0 : outcome.message == "Chyba zápisu souboru dat: conf.txt" ? 1 : 3);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST_F(SafeSave, SaveInAReadOnlyFolderWritesTheFileInPlace)
{
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "conf.txt";
    WriteAll(file, std::string(20000, 'x'));  // longer than the new text: the rest must go
    fs::permissions(file, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const int saved = SaveInReadOnlyFolder(folder, file);
    const int newFile = SaveInReadOnlyFolder(folder, folder / "new.txt");
    fs::permissions(folder, fs::perms::owner_all);
    if (saved == 2) {
        GTEST_SKIP() << "cannot run a save without the right to create files in " << folder;
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadAll(file), FormatConfigText(ConfigData{}.ModuleImage()));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(newFile, 1);  // a new file cannot be made there at all
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A disk that is full: a private mount namespace (a user namespace where the system allows one
// without root) with a small tmpfs, so that the test needs no root and touches no real mount. The
// save runs in a child process, which reports by its exit status: 0 the save failed as it must
// and the old file is as it was, 1 the old file changed, 2 the save succeeded, 3 something was
// left beside the file, 77 no tmpfs could be mounted here.
struct FullDiskCase {
    const char* name;
    const char* mountOptions;
    std::string old;  // the file that is there before the save
};

// Names the case in test listings.
void PrintTo(const FullDiskCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int CannotMount = 77;

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Mounts a tmpfs at folder in a mount namespace of this process alone.
bool MountPrivateTmpfs(const fs::path& folder, const char* options)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    } else if (uid != 0 || ::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Nothing mounted here may reach the rest of the system.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

class SaveOnAFullDisk : public TempDir, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(SaveOnAFullDisk, FailsAndKeepsTheOldFile)
{
    const FullDiskCase& c = GetParam();
    const fs::path folder = dir_ / "disk";
    fs::create_directory(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!MountPrivateTmpfs(folder, c.mountOptions)) {
            ::_exit(CannotMount);
        }
        const fs::path file = folder / "old.txt";
        WriteAll(file, c.old);
        ConfigData config;
        config.SetImage(PatternImage(71));
        const SaveOutcome outcome = SaveConfigFile(file, "old.txt", config);
        const bool alone = std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1;
        ::_exit(outcome.ok                                               ? 2
                : outcome.message != "Chyba zápisu souboru dat: old.txt" ? 2
                : ReadAll(file) != c.old                                 ? 1
                : !alone                                                 ? 3
                                                                         : 0);
    }
    int status = 0;
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == CannotMount) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The new text is about 7.4 kB.
const FullDiskCase FullDiskCases[] = {
    // the folder and the old file take the only two inodes: no new file can be made at all
    {"NoFreeInode", "size=64k,nr_inodes=2", "K2.4\r\nthe old configuration\r\n"},
    {"NoFreeInodeForALongerFile", "size=64k,nr_inodes=2", std::string(20000, 'o')},
    // the new file is made, and the disk fills half-way through it
    {"NoFreeBlock", "size=8k,nr_inodes=16", std::string(4096, 'o')},
};

INSTANTIATE_TEST_SUITE_P(Disks, SaveOnAFullDisk, ::testing::ValuesIn(FullDiskCases),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) {
                             return std::string(info.param.name);
                         });

// Only a failure to make the new file because the folder takes none leaves writing in place.
TEST(SafeSaveRule, OnlyAFolderThatRefusesNewFilesLeavesWritingInPlace)
{
    for (const int error : {EACCES, EPERM, EROFS}) {
        EXPECT_TRUE(safe_save::MayWriteInPlace(error)) << error;
    }
    for (const int error : {ENOSPC, EDQUOT, EMFILE, ENFILE, EIO, ENAMETOOLONG, ENOENT, EEXIST, 0}) {
        EXPECT_FALSE(safe_save::MayWriteInPlace(error)) << error;
    }
}

// Root's file, saved by another user: the folder's mode and the file's decide whether the save
// may replace the file, write it in place, or neither. The child exits 0 when the save succeeded,
// 1 when it failed with the written message, 2 when it could not give root's rights away, 4 when
// CanSaveTextTo did not foretell the outcome.
struct OtherUserCase {
    const char* name;
    fs::perms folder;
    fs::perms file;
    bool saved;
    bool inPlace;  // when saved: the same file (root's), else a new one (the user's)
};

// Names the case in test listings.
void PrintTo(const OtherUserCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveAsAnotherUser : public TempDir, public ::testing::WithParamInterface<OtherUserCase> {};

TEST_P(SaveAsAnotherUser, ReplacesOrWritesOnlyWhatThatUserMayWrite)
{
    const OtherUserCase& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to own the file that another user saves over";
    }
    constexpr uid_t Nobody = 65534;
    const fs::path folder = dir_ / "shared";
    fs::create_directory(folder);
    const fs::path file = folder / "conf.txt";
    const std::string old = "K2.4\r\nroot's configuration\r\n";
    WriteAll(file, old);
    fs::permissions(file, c.file);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, c.folder);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
            ::_exit(2);
        }
        const bool foretold = CanSaveTextTo(file);
        const ConfigData config;
        const SaveOutcome outcome = SaveConfigFile(file, "conf.txt", config);
        if (foretold != outcome.ok) {
            ::_exit(4);
        }
        ::_exit(outcome.ok ? 0 : outcome.message == "Chyba zápisu souboru dat: conf.txt" ? 1 : 3);
    }
    int status = 0;
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become another user";
    EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 1);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    if (!c.saved) {
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
        EXPECT_EQ(ReadAll(file), FormatConfigText(ConfigData{}.ModuleImage()));
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    }
    if (!c.saved || c.inPlace) {
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

constexpr fs::perms ReadWriteAll = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
constexpr fs::perms ReadAllWriteOwner =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms OwnersFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;

const OtherUserCase OtherUserCases[] = {
    {"RootsFileInAnOpenFolder", fs::perms::all, ReadAllWriteOwner, false, false},
    {"WritableFileInAnOpenFolder", fs::perms::all, ReadWriteAll, true, false},
    {"WritableFileInRootsFolder", OwnersFolder, ReadWriteAll, true, true},
    {"RootsFileInRootsFolder", OwnersFolder, ReadAllWriteOwner, false, false},
};

INSTANTIATE_TEST_SUITE_P(Files, SaveAsAnotherUser, ::testing::ValuesIn(OtherUserCases),
                         [](const ::testing::TestParamInfo<OtherUserCase>& info) {
                             return std::string(info.param.name);
                         });

// What a long task checks before it starts: a save that cannot succeed is told at once.
struct CanSaveCase {
    const char* name;
    std::function<fs::path(const fs::path&)> make;  // prepares the folder, gives the target
    bool possible;
};

// Names the case in test listings.
void PrintTo(const CanSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class CanSave : public TempDir, public ::testing::WithParamInterface<CanSaveCase> {};

TEST_P(CanSave, ForetellsWhetherASaveCanSucceed)
{
    const CanSaveCase& c = GetParam();
    const fs::path target = c.make(dir_);
    EXPECT_EQ(CanSaveTextTo(target), c.possible);
    const std::size_t entries =
        static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    ConfigData config;
    EXPECT_EQ(SaveConfigFile(target, "t", config).ok, c.possible);
    if (!c.possible) {
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())),
                  entries);
    }
}

const CanSaveCase CanSaveCases[] = {
    {"NewFile", [](const fs::path& d) { return d / "new.txt"; }, true},
    {"ExistingFile",
     [](const fs::path& d) {
         WriteAll(d / "old.txt", "x");
         return d / "old.txt";
     },
     true},
    {"MissingFolder", [](const fs::path& d) { return d / "missing" / "new.txt"; }, false},
    {"FolderInsteadOfAFile", [](const fs::path& d) { return d; }, false},
    {"FileInsteadOfAFolder",
     [](const fs::path& d) {
         WriteAll(d / "plain", "x");
         return d / "plain" / "new.txt";
     },
     false},
    {"ReadOnlyFile",
     [](const fs::path& d) {
         WriteAll(d / "ro.txt", "x");
         fs::permissions(d / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return d / "ro.txt";
     },
     false},
    {"DanglingLink",
     [](const fs::path& d) {
         fs::create_symlink("real.txt", d / "link.txt");
         return d / "link.txt";
     },
     true},
    {"LinkLoop",
     [](const fs::path& d) {
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
         return d / "a";
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Targets, CanSave, ::testing::ValuesIn(CanSaveCases),
                         [](const ::testing::TestParamInfo<CanSaveCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The tool's own files -----------------------------------------------------------------------

// What may be found at the name of one of the tool's own files, put there by whoever may write
// its folder; outside stands for a file of the user's elsewhere.
struct OwnNameCase {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& outside)> plant;
};

const OwnNameCase OwnNameCases[] = {
    {"Nothing", [](const fs::path&, const fs::path&) {}},
    {"PlainFile", [](const fs::path& at, const fs::path&) { WriteAll(at, "an older copy"); }},
    {"LinkToAFileOutside", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
    {"LinkToNothing",
     [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.string() + ".new", at); }},
    {"LinkToAFolder",
     [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.parent_path(), at); }},
    {"LinkLoop", [](const fs::path& at, const fs::path&) { fs::create_symlink(at.filename(), at); }},
    {"Pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
};

class OwnFileSave : public TempDir, public ::testing::WithParamInterface<OwnNameCase> {};

TEST_P(OwnFileSave, ReplacesWhateverIsAtItsNameAndWritesNothingElse)
{
    fs::create_directory(dir_ / "stav");
    const fs::path at = dir_ / "stav" / "neulozeno.txt";
    const fs::path outside = dir_ / "outside.txt";
    WriteAll(outside, "the user's own");
    GetParam().plant(at, outside);

    ASSERT_TRUE(SaveOwnTextSafely(at, "the copy"));
    EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular);
    EXPECT_EQ(ReadAll(at), "the copy");
    EXPECT_EQ(ReadAll(outside), "the user's own");
    EXPECT_FALSE(fs::exists(outside.string() + ".new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "stav"), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Planted, OwnFileSave, ::testing::ValuesIn(OwnNameCases),
                         [](const ::testing::TestParamInfo<OwnNameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SafeSave, OwnFileSaveNeverReplacesAFolder)
{
    fs::create_directory(dir_ / "neulozeno.txt");
    EXPECT_FALSE(SaveOwnTextSafely(dir_ / "neulozeno.txt", "the copy"));
    EXPECT_TRUE(fs::is_directory(dir_ / "neulozeno.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

class NewFileAt : public TempDir, public ::testing::WithParamInterface<OwnNameCase> {};

// Anything at the name, a link to nowhere too, leaves the name taken; nothing is written through it.
TEST_P(NewFileAt, IsWrittenOnlyWhereNothingWas)
{
    const fs::path at = dir_ / "2024-05-03_140512_overeno.txt";
    const fs::path outside = dir_ / "outside.txt";
    WriteAll(outside, "the user's own");
    const bool empty = std::string(GetParam().name) == "Nothing";
    GetParam().plant(at, outside);
    const auto before = fs::symlink_status(at).type();

    EXPECT_EQ(WriteNewTextFile(at, "the history's file"), empty ? NewFile::Written : NewFile::Taken);
    EXPECT_EQ(ReadAll(outside), "the user's own");
    EXPECT_FALSE(fs::exists(outside.string() + ".new"));
    if (empty) {
        EXPECT_EQ(ReadAll(at), "the history's file");
    } else {
        EXPECT_EQ(fs::symlink_status(at).type(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, NewFileAt, ::testing::ValuesIn(OwnNameCases),
                         [](const ::testing::TestParamInfo<OwnNameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SafeSave, NewFileInAFolderThatIsMissingFails)
{
    EXPECT_EQ(WriteNewTextFile(dir_ / "chybi" / "a.txt", "x"), NewFile::Failed);
    EXPECT_FALSE(fs::exists(dir_ / "chybi"));
}

// A save interrupted between its temporary and its rename leaves the temporary behind. The next
// save into that folder removes those of the tool's that are plain files older than a day, and
// nothing else.
TEST_F(SafeSave, TheNextSaveRemovesStaleTemporariesAndNothingElse)
{
    const auto dayAndMore = fs::file_time_type::clock::now() - std::chrono::hours(25);
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const fs::path outside = dir_ / "outside.txt";
    WriteAll(outside, "the user's own");
    struct Left {
        std::string name;
        bool stays;
        std::function<void(const fs::path&)> make;
    };
    const auto file = [](fs::file_time_type written) {
        return [=](const fs::path& at) {
            WriteAll(at, "K2.4\r\nhalf a sa");
            fs::last_write_time(at, written);
        };
    };
    fs::last_write_time(outside, dayAndMore);
    const std::vector<Left> left = {
        {".voskar-save-abcdefghij012345.tmp", false, file(dayAndMore)},
        {".voskar-save-0123456789abcdef.tmp", false, file(dayAndMore)},
        {".voskar-save-zzzzzzzzzzzzzzzz.tmp", true, file(hourAgo)},  // a save may be running
        {".voskar-save-ABCDEFGHIJ012345.tmp", true, file(dayAndMore)},
        {".voskar-save-abc.tmp", true, file(dayAndMore)},
        {".voskar-save-abcdefghij0123456.tmp", true, file(dayAndMore)},
        {"voskar-save-abcdefghij012345.tmp", true, file(dayAndMore)},
        {".voskar-save-abcdefghij012345.txt", true, file(dayAndMore)},
        {".voskar-save-linklinklinklink.tmp", true, [&](const fs::path& at) { fs::create_symlink(outside, at); }},
        {".voskar-save-folderfolderfold.tmp", true,
         [&](const fs::path& at) {
             fs::create_directory(at);
             fs::last_write_time(at, dayAndMore);
         }},
    };
    for (const Left& l : left) {
        l.make(dir_ / l.name);
    }

    ASSERT_TRUE(SaveTextSafely(dir_ / "conf.txt", "new"));
    for (const Left& l : left) {
        EXPECT_EQ(fs::exists(fs::symlink_status(dir_ / l.name)), l.stays) << l.name;
    }
    EXPECT_EQ(ReadAll(outside), "the user's own");

    // The tool's own files' save does the same.
    file(dayAndMore)(dir_ / ".voskar-save-ownownownownown0.tmp");
    ASSERT_TRUE(SaveOwnTextSafely(dir_ / "neulozeno.txt", "copy"));
    EXPECT_FALSE(fs::exists(dir_ / ".voskar-save-ownownownownown0.tmp"));
}

TEST(SafeSaveRule, TemporaryNamesAreRecognised)
{
    std::random_device random;
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(safe_save::IsTemporaryName(safe_save::TemporaryName("x", random).filename().string()));
    }
}

// The fallback place of unsaved work: a folder nobody else may enter, never one somebody else
// prepared or opened to others, nor a link to one.
struct PrivateFolderCase {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    bool isPrivate;
};

const PrivateFolderCase PrivateFolderCases[] = {
    {"Missing", [](const fs::path&) {}, true},
    {"MadeBeforeForThisUserOnly", [](const fs::path& at) { ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); }, true},
    {"OpenToOthers",
     [](const fs::path& at) {
         ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(at.c_str(), 0755), 0);
     },
     false},
    {"WritableForTheGroup",
     [](const fs::path& at) {
         ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(at.c_str(), 0720), 0);
     },
     false},
    {"LinkToAPrivateFolder",
     [](const fs::path& at) {
         ASSERT_EQ(::mkdir((at.string() + "-real").c_str(), 0700), 0);
         fs::create_symlink(at.string() + "-real", at);
     },
     false},
    {"AFile", [](const fs::path& at) { WriteAll(at, "x"); }, false},
};

class PrivateFolder : public TempDir, public ::testing::WithParamInterface<PrivateFolderCase> {};

TEST_P(PrivateFolder, IsMadeOrTakenOnlyWhenNobodyElseMayEnterIt)
{
    const fs::path at = dir_ / "voskar-cfg-1000";
    GetParam().prepare(at);
    EXPECT_EQ(MakePrivateFolder(at), GetParam().isPrivate);
    EXPECT_EQ(IsPrivateFolder(at), GetParam().isPrivate);
    if (GetParam().isPrivate) {
        struct stat status {};
        ASSERT_EQ(::lstat(at.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, PrivateFolder, ::testing::ValuesIn(PrivateFolderCases),
                         [](const ::testing::TestParamInfo<PrivateFolderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SafeSave, PrivateFolderNeedsItsParent)
{
    EXPECT_FALSE(MakePrivateFolder(dir_ / "chybi" / "voskar-cfg"));
    EXPECT_FALSE(fs::exists(dir_ / "chybi"));
}

TEST(SafeSaveRule, TheUsersTemporaryFolderCarriesItsId)
{
    EXPECT_EQ(UserTemporaryFolder("voskar-cfg"),
              fs::temp_directory_path() / ("voskar-cfg-" + std::to_string(::geteuid())));
}

}  // namespace
}  // namespace voskar
