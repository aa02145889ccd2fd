// The parts of the safe save that both halves share: the temporary name and following links.

#include "safe_save.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace voskar::safe_save {

namespace fs = std::filesystem;

namespace {

constexpr int LinkHopLimit = 40;  // as many links as Linux follows in one path
constexpr std::string_view TemporaryNameLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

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

}  // namespace voskar::safe_save
