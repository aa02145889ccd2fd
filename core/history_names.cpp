/*
 * Builds and recognises the history files' names. HistoryFileName writes a stamp, a kind and an
 * optional number. Parse accepts only that shape: a real date and time, a known kind (store and
 * verify may carry a scope suffix), and a number 2..HistoryMostNumbers without a leading zero; it
 * yields the stamp and the number. IsHistoryFileName and HistoryNamesToPrune go through Parse, so
 * they never count or prune a name of another shape, while IsPartialHistoryName strips the folder
 * and checks the kind alone.
 */
#include "history_names.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "vsk_var1.h"

namespace voskar {

namespace {

constexpr std::string_view Suffix = ".txt";
constexpr std::size_t StampLength = 17;  // "YYYY-MM-DD_HHMMSS"

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Every caller passes at most four digits, so the int cannot overflow.
int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// A number as the tool writes it: digits without a leading zero, from 1 up to most.
bool IsNumberUpTo(std::string_view text, int most)
{
    // AllDigits makes text[0] readable, and the length test runs before Number; with most 64, "5"
    // passes while "65", "05" and "0" fail.
    return AllDigits(text) && text.size() <= 4 && text[0] != '0' && Number(text) <= most;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "YYYY-MM-DD_HHMMSS" of a day that exists and a time a clock shows.
bool IsStamp(std::string_view text)
{
    if (text.size() != StampLength) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i == 4 || i == 7 || i == 10;
        // Positions 4 and 7 must be '-', position 10 must be '_', and the rest must be digits:
        // "2024-05-03_140512".
        if (separator ? text[i] != (i == 10 ? '_' : '-') : !IsDigit(text[i])) {
            return false;
        }
    }
    const int year = Number(text.substr(0, 4));
    const int month = Number(text.substr(5, 2));
    const int day = Number(text.substr(8, 2));
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    constexpr int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 passes, 2023-02-29 fails.
    const int days = DaysIn[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= days && Number(text.substr(11, 2)) <= 23 && Number(text.substr(13, 2)) <= 59 &&
           Number(text.substr(15, 2)) <= 59;
}

// One of the scopes' suffixes as the tool writes them ("-periferie", "-cesta5", "-zmeny").
bool IsScopeSuffix(std::string_view text)
{
    if (text == HistoryPeripheralsScope || text == HistoryChangesScope) {
        return true;
    }
    return text.starts_with(HistoryRouteScope) && IsNumberUpTo(text.substr(HistoryRouteScope.size()), RouteCount);
}

bool IsKind(std::string_view kind)
{
    for (const std::string_view whole :
         {HistoryReadKind, HistoryVerifiedKind, HistoryStoredKind, HistoryReplacedKind, HistoryDiscardedKind}) {
        if (kind == whole) {
            return true;
        }
    }
    for (const std::string_view scoped : {HistoryStoredKind, HistoryVerifiedKind}) {
        if (kind.starts_with(scoped) && IsScopeSuffix(kind.substr(scoped.size()))) {
            return true;
        }
    }
    return false;
}

struct ParsedName {
    std::string_view Stamp;
    int Number = 1;
};

// The stamp and the number of one of the tool's names; false for any other name.
bool Parse(std::string_view name, ParsedName& parsed)
{
    // A name of 22 characters or fewer has no room for a kind, and this length test keeps
    // name[StampLength] in range.
    if (name.size() <= StampLength + 1 + Suffix.size() || !name.ends_with(Suffix) || name[StampLength] != '_' ||
        !IsStamp(name.substr(0, StampLength))) {
        return false;
    }
    std::string_view kind = name.substr(StampLength + 1, name.size() - StampLength - 1 - Suffix.size());
    parsed.Stamp = name.substr(0, StampLength);
    parsed.Number = 1;
    if (IsKind(kind)) {
        return true;
    }
    // Not a bare kind, so try kind + "_" + number: "nacteno_2" gives kind "nacteno" and number 2.
    const std::size_t mark = kind.rfind('_');
    if (mark == std::string_view::npos || !IsNumberUpTo(kind.substr(mark + 1), HistoryMostNumbers) ||
        !IsKind(kind.substr(0, mark))) {
        return false;
    }
    parsed.Number = Number(kind.substr(mark + 1));
    // HistoryFileName never writes "_1", so such a name is refused.
    return parsed.Number >= 2;
}

}  // namespace

std::string HistoryFileName(const HistoryTime& time, std::string_view kind, int number)
{
    char stamp[32];
    // The stamp's trailing '_' separates it from the kind; the default time gives
    // "2000-01-01_000000_".
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d_", time.Year, time.Month, time.Day, time.Hour,
                  time.Minute, time.Second);
    std::string name = stamp;
    name += kind;
    if (number >= 2) {
        name += '_' + std::to_string(number);
    }
    name += Suffix;
    return name;
}

bool IsHistoryFileName(std::string_view name)
{
    ParsedName parsed;
    return Parse(name, parsed);
}

bool IsPartialHistoryName(std::string_view fileName)
{
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole name.
    std::string_view name = fileName.substr(fileName.find_last_of("/\\") + 1);
    if (!name.ends_with(Suffix)) {
        return false;
    }
    name.remove_suffix(Suffix.size());
    // A second file of the same second: "_2", "_3", ...
    if (const std::size_t mark = name.rfind('_'); mark != std::string_view::npos && AllDigits(name.substr(mark + 1))) {
        name = name.substr(0, mark);
    }
    // The kind follows the last '_'; "ulozeno-cesta5" then splits at its first '-' into flow
    // "ulozeno" and scope "cesta5". The date is not checked here.
    const std::string_view kind = name.substr(name.rfind('_') + 1);
    const std::size_t dash = kind.find('-');
    if (dash == std::string_view::npos) {
        return false;
    }
    const std::string_view flow = kind.substr(0, dash);
    const std::string_view scope = kind.substr(dash + 1);
    if (flow != HistoryStoredKind && flow != HistoryVerifiedKind) {
        return false;
    }
    constexpr std::string_view Route = "cesta";
    // A route number here is any one or two digits and is not compared with RouteCount.
    return scope == "periferie" || scope == "zmeny" ||
           (scope.starts_with(Route) && scope.size() <= Route.size() + 2 && AllDigits(scope.substr(Route.size())));
}

std::vector<std::string> HistoryNamesToPrune(const std::vector<std::string>& names, std::size_t keep)
{
    struct Own {
        std::string_view Stamp;
        int Number;
        const std::string* Name;
    };
    std::vector<Own> own;
    for (const std::string& name : names) {
        ParsedName parsed;
        if (Parse(name, parsed)) {
            own.push_back({parsed.Stamp, parsed.Number, &name});
        }
    }
    // Names that fail Parse are dropped before counting, so with keep 500 and 503 own names the
    // three oldest are returned, whatever else the folder holds.
    if (own.size() <= keep) {
        return {};
    }
    // Oldest first: by the time in the name, then by the number a second one of its second got.
    std::sort(own.begin(), own.end(), [](const Own& a, const Own& b) {
        // Zero-padded stamps compare as text in time order. The number compares as an int, so _10
        // follows _9, and an unnumbered name counts as 1. The whole name settles ties between
        // kinds.
        return std::tie(a.Stamp, a.Number, *a.Name) < std::tie(b.Stamp, b.Number, *b.Name);
    });
    std::vector<std::string> pruned;
    for (std::size_t i = 0; i < own.size() - keep; ++i) {
        pruned.push_back(*own[i].Name);
    }
    return pruned;
}

}  // namespace voskar
