#pragma once

// Saving a text file so that a failed save never destroys the previous file. The POSIX half and
// the portable half (standard library files only) are chosen by the build.

#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

namespace voskar {

// Writes text beside the target under a name nobody else can have prepared and renames it over
// the target only when complete; a replaced file keeps its permissions. A link is followed to the
// file it names, which is created if missing; a loop of links fails. A character device or a
// pipe is written into as it is (a pipe nobody reads fails). A file in a folder where no new file
// can be made is written in place; a full disk or any other failure to make the new file is a
// failed save, the old file untouched. A read-only file, or one this user may not write, is never
// replaced. False on any failure.
bool SaveTextSafely(const std::filesystem::path& path, std::string_view text);

// Whether a save to path could succeed as things stand, checked without writing anything: for a
// long task whose result is to be saved there, so that it fails before the work rather than after.
// A full disk is found only by the save itself.
bool CanSaveTextTo(const std::filesystem::path& path);

// Shared by both halves.
namespace safe_save {

inline constexpr int TemporaryNameAttempts = 100;

// A name in the target's folder that nobody can guess: another user who may write the folder
// must not be able to prepare it. The name does not depend on the target's, which may already
// be as long as a name can be.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, std::random_device& random);

// The name that is finally written: a link is followed to the file it names, which need not
// exist yet. Nothing on a loop or any other failure.
std::optional<std::filesystem::path> ResolveLinks(const std::filesystem::path& path);

// Whether the new file's creation failed only because the folder takes no new file (creationError
// an errno value), so that the existing file may be written in place. Any other failure (no room,
// no inode, a quota) must leave the old file as it is: written in place, it would end broken.
bool MayWriteInPlace(int creationError);

}  // namespace safe_save

}  // namespace voskar
