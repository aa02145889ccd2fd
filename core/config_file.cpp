#include "config_file.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <istream>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#define VOSKAR_POSIX_FILES 1
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#define VOSKAR_POSIX_FILES 0
#endif

#include "route_slots.h"

namespace voskar {

namespace {

constexpr std::string_view HeaderEnd = "*";
constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t MaxValueChars = 10;  // characters of a value text that count

// The tool's messages, UTF-8.
constexpr std::string_view CannotOpenText = "Chyba otevreni souboru  dat";
constexpr std::string_view UnknownFormatText = "Neznámý format dat !";
constexpr std::string_view FormatErrorText = "Chyba formatu dat !";
constexpr std::string_view ReadErrorText = "Chyba čtení souboru dat: ";
constexpr std::string_view WriteErrorText = "Chyba zápisu souboru dat: ";
constexpr std::string_view ExportWriteErrorText = "Chyba zápisu souboru: ";

// One step of ParseHex: upper-case hexadecimal digits accumulate, everything else is skipped.
constexpr void AccumulateHex(std::uint32_t& accumulator, char c)
{
    if (c >= '0' && c <= '9') {
        accumulator = accumulator * 16u + static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
        accumulator = accumulator * 16u + static_cast<std::uint32_t>(c - 'A' + 10);
    }
}

// What the reader needs to know about one line, gathered in constant memory however long the
// line is: whether it is exactly one of a few short texts, and its address and value.
struct LineSummary {
    static constexpr std::size_t HeadSize = 4;  // long enough for "K2.4"
    std::array<char, HeadSize> head{};
    std::size_t length = 0;  // saturates just above HeadSize: only short lines are compared
    bool hasColon = false;
    std::uint32_t address = 0;  // ParseHex of the text before the first colon
    std::uint32_t value = 0;    // ParseHex of up to 10 characters after the first colon
    std::size_t valueChars = 0;
    std::uint32_t leadingValue = 0;  // ParseHex of the first 10 characters, for a line without colon
    std::size_t leadingChars = 0;

    bool Is(std::string_view text) const
    {
        return text.size() <= HeadSize && length == text.size() && std::string_view(head.data(), length) == text;
    }

    void Add(char c)
    {
        if (length < HeadSize) {
            head[length] = c;
        }
        if (length <= HeadSize) {
            ++length;
        }
        if (leadingChars < MaxValueChars) {
            AccumulateHex(leadingValue, c);
            ++leadingChars;
        }
        if (!hasColon) {
            if (c == ':') {
                hasColon = true;
            } else {
                AccumulateHex(address, c);
            }
        } else if (valueChars < MaxValueChars) {
            AccumulateHex(value, c);
            ++valueChars;
        }
    }

    // A line without a colon is all value: its address text is empty.
    std::uint32_t Address() const { return hasColon ? address : 0; }
    std::uint32_t Value() const { return hasColon ? value : leadingValue; }
};

// Reads a file line by line in fixed-size chunks. Lines may end with CR LF, LF or CR; a last line
// without an ending still counts, an ending at the very end of the file starts no further line.
class LineScanner {
public:
    explicit LineScanner(std::istream& in) : in_(in) {}

    // False at the end of the file or on a read error (see Failed). With stopEarly, a line is
    // left unfinished as soon as it is too long to be one of the short texts.
    bool Next(LineSummary& line, bool stopEarly = false)
    {
        line = LineSummary{};
        int c = Get();
        if (c < 0) {
            return false;
        }
        while (c >= 0 && c != '\r' && c != '\n') {
            line.Add(static_cast<char>(c));
            if (stopEarly && line.length > LineSummary::HeadSize) {
                return !failed_;
            }
            c = Get();
        }
        if (c == '\r' && Peek() == '\n') {
            Get();
        }
        return !failed_;
    }

    bool Failed() const { return failed_; }

private:
    int Peek()
    {
        if (pos_ == len_ && !Fill()) {
            return -1;
        }
        return static_cast<unsigned char>(buffer_[pos_]);
    }

    int Get()
    {
        const int c = Peek();
        if (c >= 0) {
            ++pos_;
        }
        return c;
    }

    bool Fill()
    {
        if (failed_ || atEnd_) {
            return false;
        }
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        len_ = static_cast<std::size_t>(in_.gcount());
        pos_ = 0;
        if (in_.bad()) {
            failed_ = true;
            return false;
        }
        if (len_ < buffer_.size()) {
            atEnd_ = true;
        }
        return len_ > 0;
    }

    std::istream& in_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

LoadOutcome Refusal(LoadStatus status, std::string message)
{
    LoadOutcome outcome;
    outcome.status = status;
    outcome.message = std::move(message);
    return outcome;
}

LoadOutcome ReadFailure(const std::string& displayName)
{
    return Refusal(LoadStatus::ReadError, std::string(ReadErrorText) + displayName);
}

void AppendLine(std::string& text, std::string_view line)
{
    text += line;
    text += LineEnd;
}

namespace fs = std::filesystem;

constexpr int TemporaryNameAttempts = 100;
constexpr int LinkHopLimit = 40;  // as many links as Linux follows in one path
constexpr std::string_view TemporaryNameLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

// A name in the target's folder that nobody can guess: another user who may write the folder
// must not be able to prepare it. The name does not depend on the target's, which may already
// be as long as a name can be.
fs::path TemporaryName(const fs::path& folder, std::random_device& random)
{
    std::uniform_int_distribution<std::size_t> letter(0, TemporaryNameLetters.size() - 1);
    std::string name = ".voskar-save-";
    for (int i = 0; i < 16; ++i) {
        name += TemporaryNameLetters[letter(random)];
    }
    name += ".tmp";
    return folder / name;
}

// The name that is finally written: a link is followed to the file it names, which need not
// exist yet. Nothing on a loop or any other failure.
std::optional<fs::path> ResolveLinks(const fs::path& path)
{
    fs::path current = path;
    for (int hops = 0; hops <= LinkHopLimit; ++hops) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (status.type() == fs::file_type::not_found) {
            return current;
        }
        if (ec) {
            return std::nullopt;
        }
        if (status.type() != fs::file_type::symlink) {
            return current;
        }
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            return std::nullopt;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

#if VOSKAR_POSIX_FILES

constexpr int DeviceStallLimitMs = 2000;  // a device or pipe that takes nothing for this long has failed
constexpr mode_t AnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }

    // Closing can report a write that failed late (a network file system, say).
    bool Close()
    {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end the program; while
// this lives the signal is held back, and Discard drops the one a failed write raised.
class SigPipeHold {
public:
    SigPipeHold()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
        wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    SigPipeHold(const SigPipeHold&) = delete;
    SigPipeHold& operator=(const SigPipeHold&) = delete;
    ~SigPipeHold()
    {
        if (held_) {
            pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        }
    }

    void Discard()
    {
        sigset_t pending;
        sigemptyset(&pending);
        if (held_ && !wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            int signal = 0;
            sigwait(&pipe_, &signal);  // pending, so it returns at once
        }
    }

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool held_ = false;
    bool wasPending_ = false;
};

// Writes the whole text; a descriptor opened without blocking (a device, a pipe) is waited for,
// but not for ever.
bool WriteWhole(int fd, std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, DeviceStallLimitMs);
            if (polled > 0 && (ready.revents & POLLOUT) != 0) {
                continue;
            }
            if (polled < 0 && errno == EINTR) {
                continue;
            }
        }
        return false;
    }
    return true;
}

// A temporary file beside the target, opened only if this call created it: never a name that
// existed before, never through a link. Removed again unless Keep is called.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& folder, mode_t mode)
    {
        std::random_device random;
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            fs::path name = TemporaryName(folder, random);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0) {
                fd_.Reset(fd);
                path_ = std::move(name);
                return;
            }
            if (errno != EEXIST) {
                return;
            }
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        fd_.Close();
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    bool IsOpen() const { return fd_.IsOpen(); }
    FileDescriptor& Descriptor() { return fd_; }
    const fs::path& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    FileDescriptor fd_;
    fs::path path_;
};

// The existing file itself, from its first byte; what was longer is cut off. Used only where no
// new file can be made beside it, since a failure half-way leaves it broken.
bool WriteInPlace(const fs::path& target, const struct stat& existing, std::string_view text)
{
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || opened.st_dev != existing.st_dev ||
        opened.st_ino != existing.st_ino) {
        return false;
    }
    return WriteWhole(file.Get(), text) && ::ftruncate(file.Get(), static_cast<off_t>(text.size())) == 0 &&
           ::fsync(file.Get()) == 0 && file.Close();
}

// A new file beside the target, renamed over it once complete: until then the old file stays
// as it was. existing is the file being replaced, if any.
bool ReplaceThroughTemporary(const fs::path& target, const struct stat* existing, std::string_view text)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A new file gets the mode a plain create would give it; a replaced one keeps its own, which
    // is set before any content arrives.
    TemporaryFile temporary(folder, existing != nullptr ? S_IRUSR | S_IWUSR : 0666);
    if (!temporary.IsOpen()) {
        return existing != nullptr && WriteInPlace(target, *existing, text);
    }
    const int fd = temporary.Descriptor().Get();
    if (existing != nullptr) {
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            // Only root may give a file away: anyone else's save stays their own file.
        }
        if (::fchmod(fd, existing->st_mode & 0777) != 0) {
            return false;
        }
    }
    if (!WriteWhole(fd, text) || ::fsync(fd) != 0 || !temporary.Descriptor().Close()) {
        return false;
    }
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
        return false;
    }
    temporary.Keep();
    return true;
}

// A character device or a pipe takes the text as it is: it cannot be replaced, and it must not
// be (saving into /dev/null is a save). A pipe nobody reads fails at once instead of waiting.
bool WriteToDevice(const fs::path& target, std::string_view text)
{
    FileDescriptor device(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!device.IsOpen() || ::fstat(device.Get(), &opened) != 0 ||
        !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode))) {
        return false;
    }
    SigPipeHold hold;
    if (!WriteWhole(device.Get(), text)) {
        hold.Discard();
        return false;
    }
    return device.Close();
}

bool SaveText(const fs::path& path, std::string_view text)
{
    const std::optional<fs::path> resolved = ResolveLinks(path);
    if (!resolved || !resolved->has_filename()) {
        return false;
    }
    const fs::path& target = *resolved;
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0) {
        return errno == ENOENT && ReplaceThroughTemporary(target, nullptr, text);
    }
    // A rename would replace a file its owner made read-only; writing in place would not.
    if ((existing.st_mode & AnyWrite) == 0) {
        return false;
    }
    if (S_ISREG(existing.st_mode)) {
        return ReplaceThroughTemporary(target, &existing, text);
    }
    if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode)) {
        return WriteToDevice(target, text);
    }
    return false;  // a folder, a block device, a socket, or a link put there meanwhile
}

#else  // no POSIX calls: the standard library's files, with the same temporary-then-rename order

std::FILE* CreateExclusive(const fs::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.string().c_str(), "wbx");
#endif
}

bool SaveText(const fs::path& path, std::string_view text)
{
    const std::optional<fs::path> resolved = ResolveLinks(path);
    std::error_code ec;
    if (!resolved || !resolved->has_filename() || fs::is_directory(*resolved, ec)) {
        return false;
    }
    const fs::path& target = *resolved;
    std::error_code statusError;  // a target that does not exist yet is no error
    const fs::file_status existing = fs::status(target, statusError);
    const bool replacing = fs::exists(existing);
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (replacing && (existing.permissions() & anyWrite) == fs::perms::none) {
        return false;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const fs::path temporary = TemporaryName(folder, random);
        std::FILE* file = CreateExclusive(temporary);
        if (file == nullptr) {
            if (fs::exists(fs::symlink_status(temporary, ec))) {
                continue;  // the name is taken: another one
            }
            return false;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        const bool closed = std::fclose(file) == 0;
        if (written && closed && replacing) {
            fs::permissions(temporary, existing.permissions(), ec);
        }
        if (written && closed) {
            fs::rename(temporary, target, ec);
            if (!ec) {
                return true;
            }
        }
        fs::remove(temporary, ec);
        return false;
    }
    return false;
}

#endif

}  // namespace

std::string FormatHex(std::uint32_t value, int width)
{
    static constexpr std::string_view Digits = "0123456789ABCDEF";
    if (width <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(width), '0');
    for (std::size_t i = text.size(); i-- > 0 && value != 0;) {
        text[i] = Digits[value & 0x0Fu];
        value >>= 4;
    }
    return text;
}

std::uint32_t ParseHex(std::string_view text)
{
    std::uint32_t accumulator = 0;
    for (const char c : text) {
        AccumulateHex(accumulator, c);
    }
    return accumulator;
}

std::string FormatConfigText(const ImageBytes& image)
{
    std::string text;
    text.reserve(5 * 12 + ConfigSize * 9);
    AppendLine(text, CurrentVersionMark);
    AppendLine(text, "V" + FormatHex(6, 4) + ":0008");
    AppendLine(text, "C" + FormatHex(RouteRegionStart, 4) + ":" + FormatHex(RouteCount * RouteSlotSize, 4));
    AppendLine(text, "D0000:" + FormatHex(ConfigSize, 4));
    AppendLine(text, HeaderEnd);
    for (std::uint32_t address = 0; address < ConfigSize; ++address) {
        AppendLine(text, FormatHex(address, 4) + ":" + FormatHex(image[address], 2));
    }
    return text;
}

LoadOutcome LoadConfigFile(const std::filesystem::path& path, const std::string& displayName, ConfigData& config)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return Refusal(LoadStatus::CannotOpen, std::string(CannotOpenText) + displayName);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return Refusal(LoadStatus::CannotOpen, std::string(CannotOpenText) + displayName);
    }
    return LoadConfigStream(in, displayName, config);
}

LoadOutcome LoadConfigStream(std::istream& in, const std::string& displayName, ConfigData& config)
{
    LineScanner scanner(in);
    LineSummary line;

    // An empty file has an empty first line, which is no version mark either. A long first line
    // is refused without reading it to its end, which may never come (a device, say).
    const bool hasFirstLine = scanner.Next(line, true);
    if (scanner.Failed()) {
        return ReadFailure(displayName);
    }
    LoadOutcome outcome;
    if (hasFirstLine && line.Is(CurrentVersionMark)) {
        outcome.version = FileVersion::Current;
    } else if (hasFirstLine && line.Is(LegacyVersionMark)) {
        outcome.version = FileVersion::Legacy;
    } else {
        return Refusal(LoadStatus::UnknownFormat, std::string(UnknownFormatText) + displayName);
    }

    do {
        if (!scanner.Next(line)) {
            return scanner.Failed() ? ReadFailure(displayName) : Refusal(LoadStatus::NoData, {});
        }
    } while (!line.Is(HeaderEnd));

    // Into a copy, so that a file that breaks off half-way leaves the configuration as it was;
    // addresses the file leaves out keep what the image holds now.
    ImageBytes image = config.ModuleImage;
    bool anyLine = false;
    while (scanner.Next(line) && !line.Is(HeaderEnd)) {
        anyLine = true;
        const std::uint32_t address = line.Address();
        if (address > static_cast<std::uint32_t>(ConfigLastAddress)) {
            return Refusal(LoadStatus::FormatError, std::string(FormatErrorText));
        }
        image[address] = static_cast<std::uint8_t>(line.Value() & 0xFFu);
    }
    if (scanner.Failed()) {
        return ReadFailure(displayName);
    }
    if (!anyLine && !line.Is(HeaderEnd)) {
        return Refusal(LoadStatus::NoData, {});
    }

    config.ModuleImage = image;
    if (outcome.version == FileVersion::Legacy) {
        config.UnpackLegacyRoutes();
        config.PackRoutes();
    } else {
        config.UnpackRoutes();
    }
    return outcome;
}

SaveOutcome SaveConfigFile(const std::filesystem::path& path, const std::string& displayName, const ConfigData& config)
{
    // The whole text is ready before anything on disk is touched.
    const std::string text = FormatConfigText(config.ModuleImage);
    if (!SaveText(path, text)) {
        return {false, std::string(WriteErrorText) + displayName};
    }
    return {};
}

SaveOutcome SaveTextFile(const std::filesystem::path& path, const std::string& displayName, std::string_view text)
{
    if (!SaveText(path, text)) {
        return {false, std::string(ExportWriteErrorText) + displayName};
    }
    return {};
}

}  // namespace voskar
