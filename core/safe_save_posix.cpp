// The safe save on POSIX systems: exclusive creation without following links, the old file's
// owner and mode, fsync before the rename, and devices and pipes written into as they are.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "safe_save.h"

namespace voskar {

namespace {

namespace fs = std::filesystem;
using safe_save::ResolveLinks;
using safe_save::TemporaryName;
using safe_save::TemporaryNameAttempts;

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
            error_ = errno;
            if (error_ != EEXIST) {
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
    int CreationError() const { return error_; }  // why it is not open
    FileDescriptor& Descriptor() { return fd_; }
    const fs::path& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    FileDescriptor fd_;
    fs::path path_;
    int error_ = 0;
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

// What interrupted saves left in folder: only plain files of this user's, looked at again just
// before they go. Removing a name never follows a link.
void RemoveStaleTemporaries(const fs::path& folder)
{
    const std::time_t before =
        std::time(nullptr) - std::chrono::duration_cast<std::chrono::seconds>(safe_save::StaleTemporaryAge).count();
    for (const fs::path& stale : safe_save::StaleTemporaries(folder)) {
        struct stat status {};
        if (::lstat(stale.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            status.st_mtime < before) {
            ::unlink(stale.c_str());
        }
    }
}

// A new file beside the target, renamed over it once complete: until then the old file stays
// as it was. existing is the file being replaced, if any.
bool ReplaceThroughTemporary(const fs::path& target, const struct stat* existing, std::string_view text)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Before the new one is made: on a full disk they may be what leaves room for it.
    RemoveStaleTemporaries(folder);
    // A new file gets the mode a plain create would give it; a replaced one keeps its own, which
    // is set before any content arrives.
    TemporaryFile temporary(folder, existing != nullptr ? S_IRUSR | S_IWUSR : 0666);
    if (!temporary.IsOpen()) {
        return existing != nullptr && safe_save::MayWriteInPlace(temporary.CreationError()) &&
               WriteInPlace(target, *existing, text);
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

bool WritableByThisUser(const fs::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

namespace safe_save {

bool MayWriteInPlace(int creationError)
{
    // The folder itself says no: no write right, or a file system mounted read-only (where the
    // file cannot be written either, which its own open then says).
    return creationError == EACCES || creationError == EPERM || creationError == EROFS;
}

}  // namespace safe_save

bool CanSaveTextTo(const fs::path& path)
{
    const std::optional<fs::path> resolved = ResolveLinks(path);
    if (!resolved || !resolved->has_filename()) {
        return false;
    }
    const fs::path& target = *resolved;
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        // A new file: its folder must take one.
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        struct stat folderStatus {};
        return ::stat(folder.c_str(), &folderStatus) == 0 && S_ISDIR(folderStatus.st_mode) &&
               ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    }
    // An existing file is replaced beside it or, where its folder takes no new file, written in
    // place; either way it must be one this user may write. A device or a pipe is written into.
    const bool writable = (existing.st_mode & AnyWrite) != 0 && WritableByThisUser(target);
    return writable && (S_ISREG(existing.st_mode) || S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode));
}

bool SaveTextSafely(const fs::path& path, std::string_view text)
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
    // A rename would replace a file its owner made read-only, or another user's file in a folder
    // open to all (and make it this user's); writing in place would not. The mode alone does not
    // tell what this user may write, and root may write where no write bit is set at all.
    if ((existing.st_mode & AnyWrite) == 0 || !WritableByThisUser(target)) {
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

bool SaveOwnTextSafely(const fs::path& path, std::string_view text)
{
    if (!path.has_filename()) {
        return false;
    }
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) != 0) {
        return errno == ENOENT && ReplaceThroughTemporary(path, nullptr, text);
    }
    if (S_ISDIR(existing.st_mode)) {
        return false;
    }
    // The rename replaces the name itself: whatever a link there names stays untouched.
    return ReplaceThroughTemporary(path, S_ISREG(existing.st_mode) ? &existing : nullptr, text);
}

NewFile WriteNewTextFile(const fs::path& path, std::string_view text)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.IsOpen()) {
        return errno == EEXIST ? NewFile::Taken : NewFile::Failed;
    }
    struct stat made {};
    const bool known = ::fstat(file.Get(), &made) == 0;
    if (known && WriteWhole(file.Get(), text) && ::fsync(file.Get()) == 0 && file.Close()) {
        return NewFile::Written;
    }
    file.Close();
    // Only while the name is still the file made here: another one put there meanwhile stays.
    struct stat named {};
    if (known && ::lstat(path.c_str(), &named) == 0 && named.st_dev == made.st_dev && named.st_ino == made.st_ino) {
        ::unlink(path.c_str());
    }
    return NewFile::Failed;
}

bool IsPrivateFolder(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool MakePrivateFolder(const fs::path& path)
{
    if (::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return false;
    }
    return IsPrivateFolder(path);
}

fs::path UserTemporaryFolder(std::string_view base)
{
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec || temporary.empty()) {
        return {};
    }
    return temporary / (std::string(base) + "-" + std::to_string(::geteuid()));
}

}  // namespace voskar
