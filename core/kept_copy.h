#pragma once

// The copy of unsaved edits that the tool keeps until they are saved: the configuration file as
// the tool writes it, with one more header line naming where the configuration came from. The
// reader skips header lines, so the copy also loads as an ordinary configuration file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vsk_var1.h"

namespace voskar {

// Where the edited configuration came from, as the status line names it.
struct CopyOrigin {
    bool FromModule = false;
    std::string FileName;  // without its folder; empty for none (or for the module)

    friend bool operator==(const CopyOrigin&, const CopyOrigin&) = default;
};

struct KeptCopy {
    ImageBytes Image{};  // addresses 0..815; the rest zero
    CopyOrigin Origin;
};

// The longest origin name the tool keeps or gives out, in bytes: as long as a file's name can be.
inline constexpr std::size_t OriginNameLimit = 255;

// name as one line of at most OriginNameLimit bytes: every character that breaks or controls a
// line becomes "?", and a longer name is cut (never within a character) and ends with "…".
std::string OneLineName(std::string_view name);

// The origin's file name goes in as OneLineName makes it.
std::string FormatKeptCopy(const ImageBytes& image, const CopyOrigin& origin);

// The copy as FormatKeptCopy wrote it; nothing for any other text (cut short, altered, junk).
// The origin's file name comes out as OneLineName makes it, whatever the line held.
std::optional<KeptCopy> ParseKeptCopy(std::string_view text);

}  // namespace voskar
