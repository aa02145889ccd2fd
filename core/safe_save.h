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
// can be made is written in place. A read-only file is never replaced. False on any failure.
bool SaveTextSafely(const std::filesystem::path& path, std::string_view text);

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

}  // namespace safe_save

}  // namespace voskar
