// The configuration text file: its format, written and read; the lines come from the chunked
// line reader and the bytes reach the disk through the safe save.

#include "config_file.h"

#include <bitset>
#include <cstddef>
#include <istream>
#include <system_error>
#include <utility>

#include "input_file.h"
#include "line_reader.h"
#include "safe_save.h"

namespace voskar {

namespace {

constexpr std::string_view HeaderEnd = "*";
constexpr std::string_view LineEnd = "\r\n";

// The tool's messages, UTF-8.
constexpr std::string_view CannotOpenText = "Chyba otevreni souboru  dat";
constexpr std::string_view UnknownFormatText = "Neznámý format dat !";
constexpr std::string_view FormatErrorText = "Chyba formatu dat !";
constexpr std::string_view ReadErrorText = "Chyba čtení souboru dat: ";
constexpr std::string_view WriteErrorText = "Chyba zápisu souboru dat: ";
constexpr std::string_view ExportWriteErrorText = "Chyba zápisu souboru: ";
// Why a file did not open where the system gives no reason of its own.
constexpr std::string_view NoWriterText = "do roury nikdo nezapisuje";
constexpr std::string_view NothingArrivedText = "nepřišla žádná data";

constexpr std::string_view ReportHead = "Soubor načten s výhradami: ";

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

// The written text, then the file's name apart from it: after a text that ends a sentence ("!")
// a blank, else a colon.
std::string Named(std::string_view text, const std::string& displayName)
{
    return std::string(text) + (text.ends_with('!') ? " " : ": ") + displayName;
}

// "Chyba otevreni souboru  dat: a.txt (No such file or directory)".
std::string CannotOpenMessage(const std::string& displayName, std::string_view reason)
{
    return Named(CannotOpenText, displayName) + " (" + std::string(reason) + ")";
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

std::string LoadReportText(const LoadReport& report)
{
    if (!report.Lenient()) {
        return {};
    }
    std::string text(ReportHead);
    if (report.missingAddresses > 0) {
        text += "chybí " + std::to_string(report.missingAddresses) + " z " + std::to_string(ConfigSize) + " adres";
    }
    if (report.lenientLineCount > 0) {
        text += report.missingAddresses > 0 ? "; " : "";
        text += report.lenientLineCount == 1 ? "řádek mimo formát: " : "řádky mimo formát: ";
        for (std::size_t i = 0; i < report.lenientLines.size(); ++i) {
            text += (i == 0 ? "" : ", ") + std::to_string(report.lenientLines[i]);
        }
        if (report.lenientLineCount > report.lenientLines.size()) {
            text += " a " + std::to_string(report.lenientLineCount - report.lenientLines.size()) + " další";
        }
    }
    return text;
}

LoadOutcome LoadConfigFile(const std::filesystem::path& path, const std::string& displayName, ConfigData& config)
{
    InputFile file(path);
    if (file.GetState() != InputFile::State::Open) {
        return Refusal(LoadStatus::CannotOpen, CannotOpenMessage(displayName, file.OpenError().message()));
    }
    LoadOutcome outcome = LoadConfigStream(file.Stream(), displayName, config);
    if (outcome.status == LoadStatus::ReadError && file.Stalled() && file.NothingArrived()) {
        // Opening a pipe used to wait for a writer; now the wait is the read's, and it says so.
        outcome = Refusal(LoadStatus::CannotOpen,
                          CannotOpenMessage(displayName, file.IsPipe() ? NoWriterText : NothingArrivedText));
    }
    return outcome;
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
        return Refusal(LoadStatus::UnknownFormat, Named(UnknownFormatText, displayName));
    }

    // Into a copy, so that a file that breaks off half-way leaves the configuration as it was;
    // addresses the file leaves out keep what the image holds now.
    ImageBytes image = config.ModuleImage();
    std::bitset<ConfigSize> named;
    LoadReport& report = outcome.report;
    std::size_t lineNumber = 1;  // of the line just read: the version mark is line 1
    bool anyLine = false;
    const auto nextLine = [&] {
        ++lineNumber;
        return scanner.Next(line);
    };
    do {
        if (!nextLine()) {
            return scanner.Failed() ? ReadFailure(displayName) : Refusal(LoadStatus::NoData, {});
        }
    } while (!line.Is(HeaderEnd));

    while (nextLine() && !line.Is(HeaderEnd)) {
        anyLine = true;
        const std::uint32_t address = line.Address();
        if (address > static_cast<std::uint32_t>(ConfigLastAddress)) {
            return Refusal(LoadStatus::FormatError, std::string(FormatErrorText));
        }
        image[address] = static_cast<std::uint8_t>(line.Value() & 0xFFu);
        named.set(address);
        if (!line.IsWrittenDataLine()) {
            if (report.lenientLines.size() < LoadReport::ListedLines) {
                report.lenientLines.push_back(lineNumber);
            }
            ++report.lenientLineCount;
        }
    }
    if (scanner.Failed()) {
        return ReadFailure(displayName);
    }
    if (!anyLine && !line.Is(HeaderEnd)) {
        return Refusal(LoadStatus::NoData, {});
    }
    report.missingAddresses = static_cast<int>(ConfigSize - named.count());

    if (outcome.version == FileVersion::Legacy) {
        config.SetLegacyImage(image);
    } else {
        config.SetImage(image);
    }
    return outcome;
}

SaveOutcome SaveConfigFile(const std::filesystem::path& path, const std::string& displayName, const ConfigData& config)
{
    // The whole text is ready before anything on disk is touched.
    const std::string text = FormatConfigText(config.ModuleImage());
    if (!SaveTextSafely(path, text)) {
        return {false, std::string(WriteErrorText) + displayName};
    }
    return {};
}

SaveOutcome CheckConfigFileSave(const std::filesystem::path& path, const std::string& displayName)
{
    if (!CanSaveTextTo(path)) {
        return {false, std::string(WriteErrorText) + displayName};
    }
    return {};
}

SaveOutcome SaveTextFile(const std::filesystem::path& path, const std::string& displayName, std::string_view text)
{
    if (!SaveTextSafely(path, text)) {
        return {false, std::string(ExportWriteErrorText) + displayName};
    }
    return {};
}

}  // namespace voskar
