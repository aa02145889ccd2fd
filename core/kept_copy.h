#pragma once

// The copy of unsaved edits that the tool keeps until they are saved: the configuration file as
// the tool writes it, with one more header line naming where the configuration came from. The
// reader skips header lines, so the copy also loads as an ordinary configuration file.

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

std::string FormatKeptCopy(const ImageBytes& image, const CopyOrigin& origin);

// The copy as FormatKeptCopy wrote it; nothing for any other text (cut short, altered, junk).
std::optional<KeptCopy> ParseKeptCopy(std::string_view text);

}  // namespace voskar
