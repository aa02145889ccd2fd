/*
 * Turns console lines into changes of a ModuleSettings and a text to report, cuts a byte stream
 * into such lines, and steps a demo train over the sensor and detector inputs. ApplyConsoleLine
 * splits a line into words and picks the command by the first word. It checks every argument
 * before it touches the settings, and answers with the new inputs or a refusal. LineSplitter keeps
 * an unfinished line and its overflow flag between Feed calls, so Finish must be called once the
 * input ends to get the last line. DemoTrain keeps one phase that both Step and Where read.
 */
#include "console.h"

#include <cstdint>
#include <optional>
#include <sstream>

#include "options.h"

namespace voskar::vm {

namespace {

constexpr const char* CommandList = "inputs S BL BH T, press|release TLn, set|clear SNn|DETn, partner A B SPEED";

// Position n of the text holds bit n-1, lowest bit first: Bits(5, 4) gives "1010".
std::string Bits(unsigned value, int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += (value >> (n - 1) & 1u) != 0 ? '1' : '0';
    }
    return text;
}

// The line as it may be shown in a message: control characters and all beyond ASCII as '?'.
std::string Printable(const std::string& text)
{
    // Only the first 40 characters are kept, and a longer line ends in "..." so the message shows
    // it was cut.
    constexpr std::size_t shown = 40;
    std::string out;
    for (const char c : text.substr(0, shown)) {
        const auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7F ? c : '?';
    }
    return text.size() > shown ? out + "..." : out;
}

// Splits on any run of whitespace, so leading, trailing and repeated blanks give no empty words,
// and a blank line gives none at all.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Folds only ASCII lowercase letters. The names compared against are upper case, so matching after
// folding ignores case.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "TL3" (any case) with n in 1..last; the number must follow the name directly.
std::optional<int> InputNumber(const std::string& word, const std::string& name, int last)
{
    // At least one character must follow the name, which also makes digits[0] below valid.
    if (word.size() <= name.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (Upper(word[i]) != name[i]) {
            return std::nullopt;
        }
    }
    const std::string digits = word.substr(name.size());
    // One or two digits with no leading zero, so "TL0", "TL03" and "TL123" are refused and stoi
    // only sees 1..99: "tl12" gives 12.
    if (digits.size() > 2 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(digits);
    // Numbers above last are refused: SN9 gives nothing when last is 8.
    return n <= last ? std::optional<int>(n) : std::nullopt;
}

// The bit is 0..7 at every call here. Turning it on or off leaves the other bits as they were.
void SetBit(std::uint8_t& byte, int bit, bool on)
{
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

ConsoleOutcome Refused(const std::string& line, const std::string& why)
{
    return {false, "'" + Printable(line) + "' ignored: " + why};
}

ConsoleOutcome InputsNow(const ModuleSettings& settings)
{
    return {true, "inputs " + InputsText(settings)};
}

}  // namespace

// buttonsHigh is shifted up by 8 and ORed with buttonsLow, so TL1..TL8 come from the low byte and
// TL9..TL16 from the high one.
std::string InputsText(const ModuleSettings& s)
{
    return "SN:" + Bits(s.sensors, 8) + " TL:" + Bits(s.buttonsLow | static_cast<unsigned>(s.buttonsHigh) << 8, 16) +
           " DET:" + Bits(s.detectors, 8);
}

ConsoleOutcome ApplyConsoleLine(const std::string& line, ModuleSettings& settings)
{
    const auto words = Words(line);
    // A blank line is accepted with empty text, so the caller prints nothing.
    if (words.empty()) {
        return {true, {}};
    }
    const std::string& command = words[0];
    if (command == "inputs") {
        if (words.size() != 5) {
            return Refused(line, "inputs needs four bytes: S BL BH T");
        }
        // The bytes are parsed into a scratch array first, so a bad fourth byte leaves all four
        // settings unchanged.
        std::uint8_t bytes[4] = {};
        for (int i = 0; i < 4; ++i) {
            const auto value = ParseNumber(words[static_cast<std::size_t>(i) + 1], 0, 255);
            if (!value) {
                return Refused(line, "a byte is 0..255 (decimal or 0x hexadecimal)");
            }
            bytes[i] = static_cast<std::uint8_t>(*value);
        }
        settings.sensors = bytes[0];
        settings.buttonsLow = bytes[1];
        settings.buttonsHigh = bytes[2];
        settings.detectors = bytes[3];
        return InputsNow(settings);
    }
    if (command == "press" || command == "release") {
        // Any word count other than two leaves n empty, so "press TL1 TL2" is refused rather than
        // half applied.
        const auto n = words.size() == 2 ? InputNumber(words[1], "TL", 16) : std::nullopt;
        if (!n) {
            return Refused(line, command + " needs a push-button TL1..TL16");
        }
        // TL1..TL8 go to bits 0..7 of buttonsLow and TL9..TL16 to the same bits of buttonsHigh:
        // TL10 is bit 1 of buttonsHigh.
        SetBit(*n <= 8 ? settings.buttonsLow : settings.buttonsHigh, (*n - 1) % 8, command == "press");
        return InputsNow(settings);
    }
    if (command == "set" || command == "clear") {
        const auto sensor = words.size() == 2 ? InputNumber(words[1], "SN", 8) : std::nullopt;
        // "SN" and "DET" differ in their first letter, so at most one of sensor and detector holds
        // a value.
        const auto detector = words.size() == 2 ? InputNumber(words[1], "DET", 8) : std::nullopt;
        if (!sensor && !detector) {
            return Refused(line, command + " needs a sensor SN1..SN8 or a detector DET1..DET8");
        }
        // SN3 is bit 2 of sensors, and DET1 is bit 0 of detectors.
        SetBit(sensor ? settings.sensors : settings.detectors, (sensor ? *sensor : *detector) - 1, command == "set");
        return InputsNow(settings);
    }
    if (command == "partner") {
        // All three arguments are parsed only when exactly three follow the command.
        const auto a = words.size() == 4 ? ParseNumber(words[1], 0, 15) : std::nullopt;
        const auto b = words.size() == 4 ? ParseNumber(words[2], 0, 15) : std::nullopt;
        const auto speed = words.size() == 4 ? ParseNumber(words[3], 0, 3) : std::nullopt;
        if (!a || !b || !speed) {
            return Refused(line, "partner needs A B SPEED: signals 0..15 and an answer 0..3");
        }
        settings.partnerReqA = static_cast<std::uint8_t>(*a);
        settings.partnerReqB = static_cast<std::uint8_t>(*b);
        settings.partnerSpeed = static_cast<std::uint8_t>(*speed);
        return {true,
                "partner A " + std::to_string(*a) + " B " + std::to_string(*b) + " speed " + std::to_string(*speed)};
    }
    return Refused(line, std::string("unknown command; commands: ") + CommandList);
}

// Returns only the lines ended by '\n' within this chunk, and the rest waits in partial_ for the
// next call. A '\r' just before the newline is dropped, so CRLF input gives the same text.
std::vector<LineSplitter::Line> LineSplitter::Feed(const char* data, std::size_t size)
{
    std::vector<Line> lines;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            if (!partial_.empty() && partial_.back() == '\r') {
                partial_.pop_back();
            }
            // The line leaves with its tooLong flag, and both are reset for the next line.
            lines.push_back({std::move(partial_), overflow_});
            partial_.clear();
            overflow_ = false;
        } else if (partial_.size() < MaxLine) {
            partial_ += c;
        } else {
            overflow_ = true;  // kept short: what is shown of it is its beginning anyway
        }
    }
    return lines;
}

// Returns nothing when the input ended right after a newline. Otherwise it returns the remainder
// with its flag and leaves the splitter empty.
std::vector<LineSplitter::Line> LineSplitter::Finish()
{
    if (partial_.empty() && !overflow_) {
        return {};
    }
    std::vector<Line> lines{{std::move(partial_), overflow_}};
    partial_.clear();
    overflow_ = false;
    return lines;
}

void DemoTrain::Step(ModuleSettings& settings)
{
    // Phase -1 has set nothing yet, so the first step only sets SN1. Phase p means sensors for
    // even p and detectors for odd p, at bit p/2: phase 5 is DET3, bit 2 of detectors. After 15
    // (DET8) the phase wraps to 0 (SN1).
    if (phase_ >= 0) {
        SetBit(phase_ % 2 == 0 ? settings.sensors : settings.detectors, phase_ / 2, false);
    }
    phase_ = (phase_ + 1) % 16;
    SetBit(phase_ % 2 == 0 ? settings.sensors : settings.detectors, phase_ / 2, true);
}

std::string DemoTrain::Where() const
{
    if (phase_ < 0) {
        return {};
    }
    return (phase_ % 2 == 0 ? "SN" : "DET") + std::to_string(phase_ / 2 + 1);
}

}  // namespace voskar::vm
