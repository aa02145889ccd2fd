// The route table as CSV: the overview grid's texts, the defined routes only.

#include "route_csv.h"

#include <cstddef>

#include "overview.h"

namespace voskar {

namespace {

constexpr std::string_view CsvLineEnd = "\r\n";

// Joins the row's texts with commas, each passed through CsvField, and ends the line with CR LF;
// an empty row gives just the line end.
void AppendCsvLine(std::string& text, const OverviewRow& row)
{
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) {
            text += ',';
        }
        text += CsvField(row[c]);
    }
    text += CsvLineEnd;
}

}  // namespace

bool IsDefinedRoute(const TRouteDef& route)
{
    // Any differing field counts, unlike the active test of the checks, so a route with zero
    // buttons but left-over settings is still exported.
    return !(route == EmptyRoute);
}

std::vector<int> DefinedRouteNumbers(const RouteTable& routes)
{
    std::vector<int> numbers;
    for (int n = 1; n <= RouteCount; ++n) {
        if (IsDefinedRoute(routes[static_cast<std::size_t>(n - 1)])) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

std::string CsvField(std::string_view text)
{
    // Example: a"b becomes "a""b", and " x" is quoted for its leading blank, while TL3 stays as
    // is.
    const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!needsQuotes) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') {
            field += '"';
        }
        field += c;
    }
    field += '"';
    return field;
}

std::string RouteTableCsv(const RouteTable& routes)
{
    std::string text;
    // The header line is written even when no route is defined.
    AppendCsvLine(text, OverviewHeaderTexts());
    for (const int n : DefinedRouteNumbers(routes)) {
        AppendCsvLine(text, OverviewRowTexts(n, routes[static_cast<std::size_t>(n - 1)]));
    }
    return text;
}

}  // namespace voskar
