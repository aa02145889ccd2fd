// The safe save with the standard library's files only, for systems without POSIX calls: the
// same temporary-then-rename order.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "safe_save.h"

namespace voskar {

namespace {

namespace fs = std::filesystem;
using safe_save::ResolveLinks;
using safe_save::TemporaryName;
using safe_save::TemporaryNameAttempts;

std::FILE* CreateExclusive(const fs::path& path)
{
#ifdef _WIN32
    // The system's C runtime (msvcrt.dll) knows no "x" mode: an exclusive create goes through _wopen.
    const int fd = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = _wfdopen(fd, L"wb");
    if (file == nullptr) {
        _close(fd);
    }
    return file;
#else
    return std::fopen(path.string().c_str(), "wbx");
#endif
}

constexpr fs::perms AnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Windows refuses to replace a file for a moment while another program has it open or replaces it
// itself (a second save of the same file, a virus scanner looking at the new one): the replace is
// tried again a few times before the save counts as failed.
constexpr int ReplaceAttempts = 10;
constexpr auto ReplacePause = std::chrono::milliseconds(20);

bool Replace(const fs::path& temporary, const fs::path& target)
{
    std::error_code ec;
    for (int attempt = 0; attempt < ReplaceAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(ReplacePause);
        }
        fs::rename(temporary, target, ec);
        if (!ec) {
            return true;
        }
    }
    return false;
}

void RemoveStaleTemporaries(const fs::path& folder)
{
    std::error_code ec;
    for (const fs::path& stale : safe_save::StaleTemporaries(folder)) {
        fs::remove(stale, ec);
    }
}

// Writes text beside target and renames it over target (a link there is replaced, not followed).
bool ReplaceThroughTemporary(const fs::path& target, bool keepPermissions, fs::perms permissions, std::string_view text)
{
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    RemoveStaleTemporaries(folder);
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
        if (written && closed && keepPermissions) {
            fs::permissions(temporary, permissions, ec);
        }
        if (written && closed && Replace(temporary, target)) {
            return true;
        }
        fs::remove(temporary, ec);
        return false;
    }
    return false;
}

}  // namespace

namespace safe_save {

bool MayWriteInPlace(int /*creationError*/)
{
    return false;  // this half never writes a file in place
}

}  // namespace safe_save

bool CanSaveTextTo(const fs::path& path)
{
    const std::optional<fs::path> resolved = ResolveLinks(path);
    std::error_code ec;
    if (!resolved || !resolved->has_filename()) {
        return false;
    }
    const fs::file_status existing = fs::status(*resolved, ec);
    if (fs::exists(existing)) {
        return fs::is_regular_file(existing) && (existing.permissions() & AnyWrite) != fs::perms::none;
    }
    const fs::path folder = resolved->has_parent_path() ? resolved->parent_path() : fs::path(".");
    return fs::is_directory(folder, ec);
}

bool SaveTextSafely(const fs::path& path, std::string_view text)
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
    if (replacing && (existing.permissions() & AnyWrite) == fs::perms::none) {
        return false;
    }
    return ReplaceThroughTemporary(target, replacing, existing.permissions(), text);
}

bool SaveOwnTextSafely(const fs::path& path, std::string_view text)
{
    std::error_code ec;
    if (!path.has_filename()) {
        return false;
    }
    const fs::file_status existing = fs::symlink_status(path, ec);
    if (fs::is_directory(existing)) {
        return false;
    }
    return ReplaceThroughTemporary(path, fs::is_regular_file(existing), existing.permissions(), text);
}

NewFile WriteNewTextFile(const fs::path& path, std::string_view text)
{
    std::error_code ec;
    std::FILE* file = CreateExclusive(path);
    if (file == nullptr) {
        return fs::exists(fs::symlink_status(path, ec)) ? NewFile::Taken : NewFile::Failed;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) == 0 && written) {
        return NewFile::Written;
    }
    fs::remove(path, ec);
    return NewFile::Failed;
}

bool IsPrivateFolder(const fs::path& path)
{
    // Here the temporary folder is the user's own already; the rights are checked where the
    // system reports them.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_directory(status)) {
        return false;
    }
#ifdef _WIN32
    return true;
#else
    return (status.permissions() & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none;
#endif
}

bool MakePrivateFolder(const fs::path& path)
{
    std::error_code ec;
    if (fs::create_directory(path, ec)) {
        fs::permissions(path, fs::perms::owner_all, ec);
    }
    return IsPrivateFolder(path);
}

fs::path UserTemporaryFolder(std::string_view base)
{
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    return ec ? fs::path() : temporary / std::string(base);
}

}  // namespace voskar
