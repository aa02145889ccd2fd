#include "kept_copy.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "config_file.h"

namespace voskar {

namespace {

constexpr std::string_view HeaderEnd = "\r\n*\r\n";
constexpr std::string_view FilePrefix = "Soubor:";
constexpr std::string_view ModuleLine = "Modul";

// A file name may hold any byte; the header line holds printable ASCII only.
std::string Escape(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7F || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

std::string OriginLine(const CopyOrigin& origin)
{
    if (origin.FromModule) {
        return std::string(ModuleLine);
    }
    if (!origin.FileName.empty()) {
        return std::string(FilePrefix) + Escape(origin.FileName);
    }
    return {};
}

}  // namespace

std::string FormatKeptCopy(const ImageBytes& image, const CopyOrigin& origin)
{
    std::string text = FormatConfigText(image);
    const std::string line = OriginLine(origin);
    if (!line.empty()) {
        // Just before the header's end, where the reader skips it.
        text.insert(text.find(HeaderEnd) + 2, line + "\r\n");
    }
    return text;
}

std::optional<KeptCopy> ParseKeptCopy(std::string_view text)
{
    const std::size_t end = text.find(HeaderEnd);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    KeptCopy copy;
    const std::size_t lineStart = text.rfind("\r\n", end == 0 ? 0 : end - 1);
    const std::string_view last =
        lineStart == std::string_view::npos ? std::string_view() : text.substr(lineStart + 2, end - lineStart - 2);
    if (last == ModuleLine) {
        copy.Origin.FromModule = true;
    } else if (last.starts_with(FilePrefix)) {
        const std::optional<std::string> name = Unescape(last.substr(FilePrefix.size()));
        if (!name || name->empty()) {
            return std::nullopt;
        }
        copy.Origin.FileName = *name;
    }

    std::istringstream in{std::string(text)};
    ConfigData config;
    const LoadOutcome outcome = LoadConfigStream(in, "", config);
    if (outcome.status != LoadStatus::Loaded || outcome.version != FileVersion::Current) {
        return std::nullopt;
    }
    // Only a whole copy as this tool writes it: every address once, nothing cut off or added.
    std::copy_n(config.ModuleImage().begin(), ConfigSize, copy.Image.begin());
    if (FormatKeptCopy(copy.Image, copy.Origin) != text) {
        return std::nullopt;
    }
    return copy;
}

}  // namespace voskar
