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
        return std::string(FilePrefix) + Escape(OneLineName(origin.FileName));
    }
    return {};
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of a character that breaks or controls a line, starting at text[at]: the ASCII
// controls, the C1 controls and the Unicode line and paragraph separators in UTF-8. 0 for any other.
std::size_t LineControlAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const unsigned char first = byte(at);
    if (first < 0x20 || first == 0x7F) {
        return 1;
    }
    if (first == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) {
        return 2;
    }
    if (first == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9)) {
        return 3;
    }
    return 0;
}

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";  // "…"

}  // namespace

std::string OneLineName(std::string_view name)
{
    std::string line;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t control = LineControlAt(name, i);
        if (control > 0) {
            line += '?';
            i += control;
        } else {
            line += name[i++];
        }
    }
    if (line.size() > OriginNameLimit) {
        std::size_t cut = OriginNameLimit - Ellipsis.size();
        while (cut > 0 && IsContinuation(line[cut])) {
            --cut;  // never within a character
        }
        line.resize(cut);
        line += Ellipsis;
    }
    return line;
}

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
    std::string_view originLine;
    if (last == ModuleLine) {
        copy.Origin.FromModule = true;
        originLine = last;
    } else if (last.starts_with(FilePrefix)) {
        const std::optional<std::string> name = Unescape(last.substr(FilePrefix.size()));
        if (!name || name->empty()) {
            return std::nullopt;
        }
        // A copy written elsewhere may name anything; the tool shows one line of sane length.
        copy.Origin.FileName = OneLineName(*name);
        originLine = last;
    }

    std::istringstream in{std::string(text)};
    ConfigData config;
    const LoadOutcome outcome = LoadConfigStream(in, "", config);
    if (outcome.status != LoadStatus::Loaded || outcome.version != FileVersion::Current) {
        return std::nullopt;
    }
    // Only a whole copy as this tool writes it: every address once, nothing cut off or added.
    std::copy_n(config.ModuleImage().begin(), ConfigSize, copy.Image.begin());
    std::string expected = FormatConfigText(copy.Image);
    if (!originLine.empty()) {
        expected.insert(expected.find(HeaderEnd) + 2, std::string(originLine) + "\r\n");
    }
    if (expected != text) {
        return std::nullopt;
    }
    return copy;
}

}  // namespace voskar
