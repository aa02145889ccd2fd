// The parts of the safe save that both halves share: the temporary name and following links.

#include "safe_save.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace voskar::safe_save {

namespace fs = std::filesystem;

namespace {

// ResolveLinks gives up after following this many links, which makes a loop fail instead of
// running forever.
constexpr int LinkHopLimit = 40;  // as many links as Linux follows in one path
// 36 characters in each of 16 positions make 36^16 possible names.
constexpr std::string_view TemporaryNameLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view TemporaryPrefix = ".voskar-save-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TemporaryRandomLength = 16;

// The name's plain ASCII characters as they are, and anything else as "?": comparing with the
// tool's own names needs no conversion, which may fail for a name of another system's encoding.
std::string AsciiName(const fs::path& path)
{
    std::string ascii;
    const fs::path name = path.filename();
    // The native characters may be wider than char, so only code points below 0x80 are copied;
    // anything else becomes "?" and never matches.
    for (const auto c : name.native()) {
        const auto code = static_cast<unsigned long>(c);
        ascii += code < 0x80 ? static_cast<char>(code) : '?';
    }
    return ascii;
}

}  // namespace

fs::path TemporaryName(const fs::path& folder, std::random_device& random)
{
    // Uniform over the indices 0..35 of the letters.
    std::uniform_int_distribution<std::size_t> letter(0, TemporaryNameLetters.size() - 1);
    std::string name(TemporaryPrefix);
    for (std::size_t i = 0; i < TemporaryRandomLength; ++i) {
        name += TemporaryNameLetters[letter(random)];
    }
    name += TemporarySuffix;
    return folder / name;
}

bool IsTemporaryName(std::string_view name)
{
    // The length must be exact: 13 + 16 + 4 = 33 characters.
    if (name.size() != TemporaryPrefix.size() + TemporaryRandomLength + TemporarySuffix.size() ||
        !name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix)) {
        return false;
    }
    const std::string_view random = name.substr(TemporaryPrefix.size(), TemporaryRandomLength);
    return random.find_first_not_of(TemporaryNameLetters) == std::string_view::npos;
}

std::vector<fs::path> StaleTemporaries(const fs::path& folder)
{
    std::vector<fs::path> stale;
    std::error_code ec;
    // An empty folder means the current directory.
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    // The cutoff is computed once, so every file is compared with the same moment.
    const auto before = fs::file_time_type::clock::now() - StaleTemporaryAge;
    // The first error ends the listing, so a folder that cannot be read gives an empty list.
    for (fs::directory_iterator entry(where, ec), end; !ec && entry != end; entry.increment(ec)) {
        const fs::path& path = entry->path();
        std::error_code fileError;
        // symlink_status does not follow links, so a link named like a temporary is skipped and
        // never removed through.
        if (!IsTemporaryName(AsciiName(path)) || fs::symlink_status(path, fileError).type() != fs::file_type::regular) {
            continue;
        }
        const auto written = fs::last_write_time(path, fileError);
        // A file whose time cannot be read is left alone.
        if (!fileError && written < before) {
            stale.push_back(path);
        }
    }
    return stale;
}

std::optional<fs::path> ResolveLinks(const fs::path& path)
{
    fs::path current = path;
    // The loop runs LinkHopLimit + 1 times: the name itself plus up to 40 links.
    for (int hops = 0; hops <= LinkHopLimit; ++hops) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        // A missing name is returned as it is, being the file that the save will create. This test
        // runs before the error check.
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
        // A relative link target is taken from the link's own folder: a link "/a/b" naming "c"
        // leads to "/a/c".
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

}  // namespace voskar::safe_save
