#pragma once

// Saving a text file so that a failed save never destroys the previous file. The POSIX half and
// the portable half (standard library files only) are chosen by the build.

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace voskar {

// Writes text beside the target under a name nobody else can have prepared and renames it over
// the target only when complete; a replaced file keeps its permissions. The tool's own temporaries
// in that folder that an interrupted save left over a day ago are removed first. A link is followed to the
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

// A file of the tool's own (a copy of unsaved work, say), saved as SaveTextSafely saves, except
// that nothing found at path is followed or written into: a link there (to anything, or to
// nothing), a pipe, a device, any file but a folder, is replaced by the new file. A replaced
// plain file keeps its permissions. False on any failure, a folder at path included.
bool SaveOwnTextSafely(const std::filesystem::path& path, std::string_view text);

enum class NewFile { Written, Taken, Failed };

// Creates the file path, which must not exist in any form (a link to nowhere counts), and writes
// text through what it created, never reopening the name: whatever is put at the name meanwhile
// is never written into. Taken when anything is at path already; Failed on any other failure,
// when nothing this call made stays at path.
NewFile WriteNewTextFile(const std::filesystem::path& path, std::string_view text);

// A folder only this user may enter: made with no rights for anyone else when missing (its parent
// must exist). True when path is a folder itself (not a link to one), owned by this user, and
// nobody else has any right to it.
bool MakePrivateFolder(const std::filesystem::path& path);
// The same check, making nothing.
bool IsPrivateFolder(const std::filesystem::path& path);
// A folder name for this user's own under the system's temporary folder: base with the user's id
// where the system has one ("voskar-cfg-1000"). Not made; empty when there is no temporary folder.
std::filesystem::path UserTemporaryFolder(std::string_view base);

// Shared by both halves.
namespace safe_save {

// A temporary older than this is no longer a save in progress but one that was interrupted.
inline constexpr std::chrono::hours StaleTemporaryAge{24};

inline constexpr int TemporaryNameAttempts = 100;

// A name in the target's folder that nobody can guess: another user who may write the folder
// must not be able to prepare it. The name does not depend on the target's, which may already
// be as long as a name can be.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, std::random_device& random);

// Whether name is one that TemporaryName makes.
bool IsTemporaryName(std::string_view name);

// The tool's temporaries in folder that are plain files (not links) last written longer ago than
// StaleTemporaryAge: what interrupted saves left behind.
std::vector<std::filesystem::path> StaleTemporaries(const std::filesystem::path& folder);

// The name that is finally written: a link is followed to the file it names, which need not
// exist yet. Nothing on a loop or any other failure.
std::optional<std::filesystem::path> ResolveLinks(const std::filesystem::path& path);

// Whether the new file's creation failed only because the folder takes no new file (creationError
// an errno value), so that the existing file may be written in place. Any other failure (no room,
// no inode, a quota) must leave the old file as it is: written in place, it would end broken.
bool MayWriteInPlace(int creationError);

}  // namespace safe_save

}  // namespace voskar
