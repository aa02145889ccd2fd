#pragma once

// The configuration text file: the 816 configuration bytes of the image, one "AAAA:VV" line each,
// behind a short header. The tool writes the current version ("K2.4") and reads both versions,
// converting the older one ("K2.0", 11-byte route slots) on load.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

inline constexpr std::string_view CurrentVersionMark = "K2.4";
inline constexpr std::string_view LegacyVersionMark = "K2.0";

// The w lowest hexadecimal digits of value, upper case, zero-padded: FormatHex(816, 4) == "0330".
std::string FormatHex(std::uint32_t value, int width);
// Accumulates the digits 0-9 and A-F in 32-bit arithmetic and skips every other character
// (lower-case letters included); no digit at all gives 0.
std::uint32_t ParseHex(std::string_view text);

// The whole file as the tool writes it: 821 lines ended by CR LF, nothing after the last line.
std::string FormatConfigText(const ImageBytes& image);

enum class LoadStatus {
    Loaded,         // the image was replaced and the routes rebuilt
    NoData,         // no "*" line, or nothing after it: nothing changed, and the GUI says nothing
    CannotOpen,     // "Chyba otevreni souboru  dat: " + file name + " (" + the system's reason + ")"
    UnknownFormat,  // "Neznámý format dat ! " + file name
    FormatError,    // "Chyba formatu dat !"
    ReadError,      // the file system failed while reading: "Chyba čtení souboru dat: " + file name
};

enum class FileVersion { Current, Legacy };

// How far a file that loaded strays from what the tool writes. The reader takes such a file as
// it always has; this says what it took, so that the user learns of a file cut short or edited
// by hand before it reaches a module.
struct LoadReport {
    static constexpr std::size_t ListedLines = 5;  // line numbers named; the rest are counted

    int missingAddresses = 0;               // configuration addresses 0..815 that no data line named
    std::vector<std::size_t> lenientLines;  // the first data lines not written as "AAAA:VV" (line 1 is the mark)
    std::size_t lenientLineCount = 0;

    bool Lenient() const { return missingAddresses > 0 || lenientLineCount > 0; }
};

// "Soubor načten s výhradami: chybí 375 z 816 adres; řádky mimo formát: 450 a 2 další"; empty
// for a file as the tool writes it.
std::string LoadReportText(const LoadReport& report);

struct LoadOutcome {
    LoadStatus status = LoadStatus::Loaded;
    FileVersion version = FileVersion::Current;
    std::string message;  // the user's message (UTF-8) for the refusals, empty otherwise
    LoadReport report;    // for a file that loaded
};

// Loads a file of either version into config. The file is read into a copy of the image, so
// whatever goes wrong, config changes only when the whole file was read: then the image is
// replaced and the routes rebuilt (an old file is converted to the current layout at once).
// displayName is the file name that messages carry. Nothing waits for ever: a pipe that nobody
// writes into cannot be opened ("...: NAME (do roury nikdo nezapisuje)"), and a pipe or device that
// stops giving data is a read error.
LoadOutcome LoadConfigFile(const std::filesystem::path& path, const std::string& displayName, ConfigData& config);
// The same from a stream that is already open (read in binary mode); a stream that goes bad is a
// read error.
LoadOutcome LoadConfigStream(std::istream& in, const std::string& displayName, ConfigData& config);

struct SaveOutcome {
    bool ok = true;
    std::string message;  // when ok is false: "Chyba zápisu souboru dat: " + file name (UTF-8)
};

// Saves config.ModuleImage() in the current version. The new file is written beside the target under
// a name nobody else can have prepared and renamed over it only when complete, so a failed save
// never destroys the previous file; it keeps the old file's permissions. A link is followed to
// the file it names, which is created if missing; a loop of links fails. A character device or a
// pipe is written into as it is (a pipe nobody reads fails). A file in a folder where no new file
// can be made is written in place; a full disk fails the save with the old file untouched. A
// read-only file, or one this user may not write, is never replaced.
SaveOutcome SaveConfigFile(const std::filesystem::path& path, const std::string& displayName, const ConfigData& config);

// Whether SaveConfigFile could succeed now, checked without writing (see CanSaveTextTo): before a
// long task whose result goes there. When not, the message is the save's.
SaveOutcome CheckConfigFileSave(const std::filesystem::path& path, const std::string& displayName);

// Any other file the tool writes (an exported route table or sheet, text or binary), by the same
// safe save; a failure says "Chyba zápisu souboru: " + displayName.
SaveOutcome SaveTextFile(const std::filesystem::path& path, const std::string& displayName, std::string_view text);

}  // namespace voskar
