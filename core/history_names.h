#pragma once

// The names of the module history's files: "YYYY-MM-DD_HHMMSS_" + kind + ".txt", numbered "_2",
// "_3", ... when a second one of the same kind lands in the same second. Only names of this form
// are the tool's own: they alone are counted and pruned, whatever else the folder holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace voskar {

// The kinds: the image a read received, the module's bytes as a verify read them, the
// configuration a store sent (a scope other than all adds its suffix, "ulozeno-cesta5", and so does
// the verify of such a store, "overeno-cesta5"), unsaved edits that a load or read replaced, and
// a kept copy that the user threw away.
inline constexpr std::string_view HistoryReadKind = "nacteno";
inline constexpr std::string_view HistoryVerifiedKind = "overeno";
inline constexpr std::string_view HistoryStoredKind = "ulozeno";
inline constexpr std::string_view HistoryReplacedKind = "nahrazeno";
inline constexpr std::string_view HistoryDiscardedKind = "zahozeno";

// The suffixes of the scopes smaller than the whole image; a route's number follows its suffix.
inline constexpr std::string_view HistoryPeripheralsScope = "-periferie";
inline constexpr std::string_view HistoryRouteScope = "-cesta";
inline constexpr std::string_view HistoryChangesScope = "-zmeny";

inline constexpr std::size_t HistoryKeepCount = 500;
// A run of files with one name in one second is no real case: the numbers end here.
inline constexpr int HistoryMostNumbers = 1000;

struct HistoryTime {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

// "2024-05-03_140512_nacteno.txt"; number 2 and above: "2024-05-03_140512_nacteno_2.txt".
std::string HistoryFileName(const HistoryTime& time, std::string_view kind, int number = 1);

// Whether the tool writes names like this one: a real date and time, one of the kinds (a store's
// or a verify's perhaps with a scope's suffix, a route's number 1..64), perhaps a number 2..1000
// as the tool writes it, ".txt".
bool IsHistoryFileName(std::string_view name);

// Whether a file's name (a folder before it is passed over) says it holds the image of a partial
// flow: a store or a verify of one scope ("…_ulozeno-cesta5.txt", "…_overeno-periferie.txt",
// "…_ulozeno-zmeny_2.txt"). Only the bytes of that scope in it came from the module; the rest is
// what the tool held, so such a file is no image of what the module holds.
bool IsPartialHistoryName(std::string_view fileName);

// Of names (a folder's listing), the tool's own that fall beyond the newest keep, oldest first.
// Other names are never among them, nor counted.
std::vector<std::string> HistoryNamesToPrune(const std::vector<std::string>& names,
                                             std::size_t keep = HistoryKeepCount);

}  // namespace voskar
