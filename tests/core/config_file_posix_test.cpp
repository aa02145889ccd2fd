// Loading from pipes and terminals, which only POSIX systems have as files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "config_file.h"
#include "file_helpers.h"
#include "input_file.h"

namespace voskar {
namespace {

namespace fs = std::filesystem;

using test_files::TempDir;

// Pipes and devices never hold the load for ever: a pipe is opened without waiting for a writer,
// and what gives nothing for a while fails the load, saying why, with the image unchanged.
struct StreamSourceCase {
    const char* name;
    // Makes the source at path; what it returns runs after the load (joins a writer, closes).
    std::function<std::function<void()>(const fs::path&)> make;
    LoadStatus status;
    std::string message;  // "@" stands for the display name "src"
};

// Names the case in test listings.
void PrintTo(const StreamSourceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadFromStreams : public TempDir, public ::testing::WithParamInterface<StreamSourceCase> {};

TEST_P(LoadFromStreams, NeverWaitsForEver)
{
    const StreamSourceCase& c = GetParam();
    const fs::path source = dir_ / "src";
    std::function<void()> after = c.make(source);
    ConfigData config;
    config.SetImageByte(3, 0x66);
    const ImageBytes before = config.ModuleImage();
    const LoadOutcome outcome = LoadConfigFile(source, "src", config);
    after();
    ASSERT_EQ(outcome.status, c.status) << outcome.message;
    std::string message = c.message;
    if (const std::size_t at = message.find('@'); at != std::string::npos) {
        message.replace(at, 1, "src");
    }
    EXPECT_EQ(outcome.message, message);
    if (c.status == LoadStatus::Loaded) {
        EXPECT_EQ(config.ModuleImage()[0x30], 0x31);
    } else {
        EXPECT_EQ(config.ModuleImage(), before);
    }
}

const std::string PipedFile = "K2.4\r\n*\r\n0030:31\r\n";

// A writer on a thread: opens the pipe (waiting for the reader), writes text, holds the pipe open
// for holdMs and closes it.
std::function<std::function<void()>(const fs::path&)> PipeWriter(std::string text, int holdMs)
{
    return [text, holdMs](const fs::path& path) -> std::function<void()> {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        auto writer = std::make_shared<std::thread>([path, text, holdMs] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            if (fd < 0) {
                return;
            }
            EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            ::close(fd);
        });
        return [writer] { writer->join(); };
    };
}

const StreamSourceCase StreamSourceCases[] = {
    {"PipeNobodyWritesInto",
     [](const fs::path& path) -> std::function<void()> {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return [] {};
     },
     LoadStatus::CannotOpen, "Chyba otevreni souboru  dat: @ (do roury nikdo nezapisuje)"},
    {"PipeWithAWriter", PipeWriter(PipedFile, 0), LoadStatus::Loaded, ""},
    {"PipeWhoseWriterStops", PipeWriter(PipedFile, InputFile::StallLimitMs + 1000), LoadStatus::ReadError,
     "Chyba čtení souboru dat: @"},
    {"TerminalThatSaysNothing",
     [](const fs::path& path) -> std::function<void()> {
         const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
         EXPECT_GE(master, 0);
         EXPECT_EQ(::grantpt(master), 0);
         EXPECT_EQ(::unlockpt(master), 0);
         fs::create_symlink(::ptsname(master), path);
         return [master] { ::close(master); };
     },
     LoadStatus::CannotOpen, "Chyba otevreni souboru  dat: @ (nepřišla žádná data)"},
};

INSTANTIATE_TEST_SUITE_P(Sources, LoadFromStreams, ::testing::ValuesIn(StreamSourceCases),
                         [](const ::testing::TestParamInfo<StreamSourceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace voskar
