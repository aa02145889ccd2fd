#include "config_file.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <istream>
#include <system_error>
#include <vector>

#include "route_slots.h"

namespace voskar {

namespace {

constexpr std::string_view HeaderEnd = "*";
constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t MaxValueChars = 10;  // characters of a value text that count

// The tool's messages, UTF-8.
constexpr std::string_view CannotOpenText = "Chyba otevreni souboru  dat";
constexpr std::string_view UnknownFormatText = "Neznámý format dat !";
constexpr std::string_view FormatErrorText = "Chyba formatu dat !";
constexpr std::string_view ReadErrorText = "Chyba čtení souboru dat: ";
constexpr std::string_view WriteErrorText = "Chyba zápisu souboru dat: ";

// One step of ParseHex: upper-case hexadecimal digits accumulate, everything else is skipped.
constexpr void AccumulateHex(std::uint32_t& accumulator, char c)
{
    if (c >= '0' && c <= '9') {
        accumulator = accumulator * 16u + static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
        accumulator = accumulator * 16u + static_cast<std::uint32_t>(c - 'A' + 10);
    }
}

// What the reader needs to know about one line, gathered in constant memory however long the
// line is: whether it is exactly one of a few short texts, and its address and value.
struct LineSummary {
    static constexpr std::size_t HeadSize = 4;  // long enough for "K2.4"
    std::array<char, HeadSize> head{};
    std::size_t length = 0;  // saturates just above HeadSize: only short lines are compared
    bool hasColon = false;
    std::uint32_t address = 0;      // ParseHex of the text before the first colon
    std::uint32_t value = 0;        // ParseHex of up to 10 characters after the first colon
    std::size_t valueChars = 0;
    std::uint32_t leadingValue = 0; // ParseHex of the first 10 characters, for a line without colon
    std::size_t leadingChars = 0;

    bool Is(std::string_view text) const
    {
        return text.size() <= HeadSize && length == text.size() && std::string_view(head.data(), length) == text;
    }

    void Add(char c)
    {
        if (length < HeadSize) {
            head[length] = c;
        }
        if (length <= HeadSize) {
            ++length;
        }
        if (leadingChars < MaxValueChars) {
            AccumulateHex(leadingValue, c);
            ++leadingChars;
        }
        if (!hasColon) {
            if (c == ':') {
                hasColon = true;
            } else {
                AccumulateHex(address, c);
            }
        } else if (valueChars < MaxValueChars) {
            AccumulateHex(value, c);
            ++valueChars;
        }
    }

    // A line without a colon is all value: its address text is empty.
    std::uint32_t Address() const { return hasColon ? address : 0; }
    std::uint32_t Value() const { return hasColon ? value : leadingValue; }
};

// Reads a file line by line in fixed-size chunks. Lines may end with CR LF, LF or CR; a last line
// without an ending still counts, an ending at the very end of the file starts no further line.
class LineScanner {
public:
    explicit LineScanner(std::istream& in) : in_(in) {}

    // False at the end of the file or on a read error (see Failed). With stopEarly, a line is
    // left unfinished as soon as it is too long to be one of the short texts.
    bool Next(LineSummary& line, bool stopEarly = false)
    {
        line = LineSummary{};
        int c = Get();
        if (c < 0) {
            return false;
        }
        while (c >= 0 && c != '\r' && c != '\n') {
            line.Add(static_cast<char>(c));
            if (stopEarly && line.length > LineSummary::HeadSize) {
                return !failed_;
            }
            c = Get();
        }
        if (c == '\r' && Peek() == '\n') {
            Get();
        }
        return !failed_;
    }

    bool Failed() const { return failed_; }

private:
    int Peek()
    {
        if (pos_ == len_ && !Fill()) {
            return -1;
        }
        return static_cast<unsigned char>(buffer_[pos_]);
    }

    int Get()
    {
        const int c = Peek();
        if (c >= 0) {
            ++pos_;
        }
        return c;
    }

    bool Fill()
    {
        if (failed_ || atEnd_) {
            return false;
        }
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        len_ = static_cast<std::size_t>(in_.gcount());
        pos_ = 0;
        if (in_.bad()) {
            failed_ = true;
            return false;
        }
        if (len_ < buffer_.size()) {
            atEnd_ = true;
        }
        return len_ > 0;
    }

    std::istream& in_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

LoadOutcome Refusal(LoadStatus status, std::string message)
{
    LoadOutcome outcome;
    outcome.status = status;
    outcome.message = std::move(message);
    return outcome;
}

LoadOutcome ReadFailure(const std::string& displayName)
{
    return Refusal(LoadStatus::ReadError, std::string(ReadErrorText) + displayName);
}

void AppendLine(std::string& text, std::string_view line)
{
    text += line;
    text += LineEnd;
}

}  // namespace

std::string FormatHex(std::uint32_t value, int width)
{
    static constexpr std::string_view Digits = "0123456789ABCDEF";
    if (width <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(width), '0');
    for (std::size_t i = text.size(); i-- > 0 && value != 0;) {
        text[i] = Digits[value & 0x0Fu];
        value >>= 4;
    }
    return text;
}

std::uint32_t ParseHex(std::string_view text)
{
    std::uint32_t accumulator = 0;
    for (const char c : text) {
        AccumulateHex(accumulator, c);
    }
    return accumulator;
}

std::string FormatConfigText(const ImageBytes& image)
{
    std::string text;
    text.reserve(5 * 12 + ConfigSize * 9);
    AppendLine(text, CurrentVersionMark);
    AppendLine(text, "V" + FormatHex(6, 4) + ":0008");
    AppendLine(text, "C" + FormatHex(RouteRegionStart, 4) + ":" + FormatHex(RouteCount * RouteSlotSize, 4));
    AppendLine(text, "D0000:" + FormatHex(ConfigSize, 4));
    AppendLine(text, HeaderEnd);
    for (std::uint32_t address = 0; address < ConfigSize; ++address) {
        AppendLine(text, FormatHex(address, 4) + ":" + FormatHex(image[address], 2));
    }
    return text;
}

LoadOutcome LoadConfigFile(const std::filesystem::path& path, const std::string& displayName, ConfigData& config)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return Refusal(LoadStatus::CannotOpen, std::string(CannotOpenText) + displayName);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return Refusal(LoadStatus::CannotOpen, std::string(CannotOpenText) + displayName);
    }
    return LoadConfigStream(in, displayName, config);
}

LoadOutcome LoadConfigStream(std::istream& in, const std::string& displayName, ConfigData& config)
{
    LineScanner scanner(in);
    LineSummary line;

    // An empty file has an empty first line, which is no version mark either. A long first line
    // is refused without reading it to its end, which may never come (a device, say).
    const bool hasFirstLine = scanner.Next(line, true);
    if (scanner.Failed()) {
        return ReadFailure(displayName);
    }
    LoadOutcome outcome;
    if (hasFirstLine && line.Is(CurrentVersionMark)) {
        outcome.version = FileVersion::Current;
    } else if (hasFirstLine && line.Is(LegacyVersionMark)) {
        outcome.version = FileVersion::Legacy;
    } else {
        return Refusal(LoadStatus::UnknownFormat, std::string(UnknownFormatText) + displayName);
    }

    do {
        if (!scanner.Next(line)) {
            return scanner.Failed() ? ReadFailure(displayName) : Refusal(LoadStatus::NoData, {});
        }
    } while (!line.Is(HeaderEnd));

    // Into a copy, so that a file that breaks off half-way leaves the configuration as it was;
    // addresses the file leaves out keep what the image holds now.
    ImageBytes image = config.ModuleImage;
    bool anyLine = false;
    while (scanner.Next(line) && !line.Is(HeaderEnd)) {
        anyLine = true;
        const std::uint32_t address = line.Address();
        if (address > static_cast<std::uint32_t>(ConfigLastAddress)) {
            return Refusal(LoadStatus::FormatError, std::string(FormatErrorText));
        }
        image[address] = static_cast<std::uint8_t>(line.Value() & 0xFFu);
    }
    if (scanner.Failed()) {
        return ReadFailure(displayName);
    }
    if (!anyLine && !line.Is(HeaderEnd)) {
        return Refusal(LoadStatus::NoData, {});
    }

    config.ModuleImage = image;
    if (outcome.version == FileVersion::Legacy) {
        config.UnpackLegacyRoutes();
        config.PackRoutes();
    } else {
        config.UnpackRoutes();
    }
    return outcome;
}

SaveOutcome SaveConfigFile(const std::filesystem::path& path, const std::string& displayName, const ConfigData& config)
{
    SaveOutcome failure{false, std::string(WriteErrorText) + displayName};
    std::error_code ec;

    // Replace the file a link points to, not the link.
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
        if (!ec) {
            target = resolved;
        }
    }
    if (!target.has_filename() || std::filesystem::is_directory(target, ec)) {
        return failure;
    }
    // A rename would replace a file its owner made read-only; writing in place would not.
    namespace fs = std::filesystem;
    std::error_code statusError;  // a target that does not exist yet is no error
    const fs::file_status existing = fs::status(target, statusError);
    const bool replacing = fs::exists(existing);
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (replacing && (existing.permissions() & anyWrite) == fs::perms::none) {
        return failure;
    }

    // The new file is written beside the old one and renamed over it only once it is complete.
    std::filesystem::path temporary = target;
    temporary += ".voskar-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            return failure;
        }
        const std::string text = FormatConfigText(config.ModuleImage);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        out.close();
        if (out.fail()) {
            std::filesystem::remove(temporary, ec);
            return failure;
        }
    }
    if (replacing) {
        fs::permissions(temporary, existing.permissions(), ec);
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return failure;
    }
    return {};
}

}  // namespace voskar
