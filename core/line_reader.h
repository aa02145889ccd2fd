#pragma once

// The configuration file's line reader: reads a stream in fixed-size chunks and sums each line up
// in constant memory, however long the line or the file is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>
#include <vector>

namespace voskar {

inline constexpr std::size_t MaxValueChars = 10;  // characters of a value text that count

// One step of ParseHex: upper-case hexadecimal digits accumulate, everything else is skipped.
inline constexpr void AccumulateHex(std::uint32_t& accumulator, char c)
{
    if (c >= '0' && c <= '9') {
        accumulator = accumulator * 16u + static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
        accumulator = accumulator * 16u + static_cast<std::uint32_t>(c - 'A' + 10);
    }
}

inline constexpr bool IsWrittenHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// What the reader needs to know about one line, gathered in constant memory however long the
// line is: whether it is exactly one of a few short texts, its address and value, and whether it
// is a data line exactly as the tool writes one ("AAAA:VV").
struct LineSummary {
    static constexpr std::size_t HeadSize = 4;           // long enough for "K2.4"
    static constexpr std::size_t WrittenDataLength = 7;  // "AAAA:VV"
    static constexpr std::size_t WrittenColonAt = 4;
    std::array<char, HeadSize> head{};
    std::size_t length = 0;  // saturates just above HeadSize: only short lines are compared
    bool hasColon = false;
    std::uint32_t address = 0;  // ParseHex of the text before the first colon
    std::uint32_t value = 0;    // ParseHex of up to 10 characters after the first colon
    std::size_t valueChars = 0;
    std::uint32_t leadingValue = 0;  // ParseHex of the first 10 characters, for a line without colon
    std::size_t leadingChars = 0;
    bool writtenSoFar = true;      // every character so far stands where the writer puts one
    std::size_t writtenChars = 0;  // saturates just above WrittenDataLength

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
        if (writtenChars <= WrittenDataLength) {
            writtenSoFar = writtenSoFar && (writtenChars == WrittenColonAt ? c == ':' : IsWrittenHexDigit(c));
            ++writtenChars;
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

    // Four upper-case hexadecimal digits, a colon and two more: nothing read leniently.
    bool IsWrittenDataLine() const { return writtenSoFar && writtenChars == WrittenDataLength; }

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
    bool Next(LineSummary& line, bool stopEarly = false);

    bool Failed() const { return failed_; }

private:
    int Peek();
    int Get();
    bool Fill();

    std::istream& in_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace voskar
