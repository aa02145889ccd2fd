// The track plan: names, lookups, the problems of a plan and its file.

#include "track_plan.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "input_file.h"
#include "safe_save.h"

namespace voskar {

namespace {

// A plan of one throat is a few hundred lines; anything far larger is not a plan.
constexpr std::size_t MaxPlanFileBytes = 1024 * 1024;

std::string Quoted(std::string_view text)
{
    return "„" + std::string(text) + "“";
}

bool IsIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsPlanId(std::string_view id)
{
    return !id.empty() && id.size() <= PlanIdMaxLength && std::all_of(id.begin(), id.end(), IsIdChar);
}

// A whole decimal number within [low, high]; no sign, no blanks.
std::optional<int> ParseNumber(std::string_view text, int low, int high)
{
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "D3" -> 3, "rD3" -> 11 for prefix "D"; nothing for anything else.
std::optional<int> ParseInput(std::string_view text, std::string_view prefix)
{
    bool partner = false;
    if (!text.empty() && text.front() == 'r') {
        partner = true;
        text.remove_prefix(1);
    }
    if (text.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::optional<int> number = ParseNumber(text.substr(prefix.size()), 1, PlanInputCount);
    if (!number) {
        return std::nullopt;
    }
    return *number + (partner ? PlanInputCount : 0);
}

std::string InputName(int input, std::string_view prefix)
{
    if (input < 1 || input > 2 * PlanInputCount) {
        return {};
    }
    return (input > PlanInputCount ? "r" : "") + std::string(prefix) + std::to_string((input - 1) % PlanInputCount + 1);
}

std::string_view EndWord(PlanEnd end)
{
    switch (end) {
    case PlanEnd::Stop:
        return "stop";
    case PlanEnd::Line:
        return "line";
    case PlanEnd::Partner:
        return "partner";
    case PlanEnd::None:
        break;
    }
    return {};
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') {
            ++pos;
        }
        if (pos > start) {
            fields.push_back(line.substr(start, pos - start));
        }
    }
    return fields;
}

// The nodes that a node's sound tracks reach, with the track of each, in the plan's track order.
struct Neighbour {
    std::size_t node;
    std::size_t track;
};

// The plan as an index of nodes and the tracks at each, built once for a walk or a check. Tracks
// to a missing node, to the node itself or doubling another track are left out.
class PlanIndex {
public:
    explicit PlanIndex(const TrackPlan& plan) : plan_(plan), neighbours_(plan.nodes.size())
    {
        for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
            ids_.emplace(plan.nodes[i].id, i);
        }
        std::set<std::pair<std::size_t, std::size_t>> seen;
        for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
            const std::optional<std::size_t> a = Node(plan.tracks[t].from);
            const std::optional<std::size_t> b = Node(plan.tracks[t].to);
            if (!a || !b || *a == *b || !seen.insert(std::minmax(*a, *b)).second) {
                continue;
            }
            neighbours_[*a].push_back({*b, t});
            neighbours_[*b].push_back({*a, t});
        }
    }

    std::optional<std::size_t> Node(std::string_view id) const
    {
        const auto it = ids_.find(std::string(id));
        return it == ids_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }

    const std::vector<Neighbour>& Neighbours(std::size_t node) const { return neighbours_[node]; }

    std::optional<Neighbour> Toward(std::size_t node, std::string_view id) const
    {
        for (const Neighbour& n : neighbours_[node]) {
            if (plan_.nodes[n.node].id == id) {
                return n;
            }
        }
        return std::nullopt;
    }

private:
    const TrackPlan& plan_;
    std::map<std::string, std::size_t> ids_;  // the first node of each id
    std::vector<std::vector<Neighbour>> neighbours_;
};

// Whether a point's toe and legs are exactly its three tracks.
bool SoundPoint(const PlanIndex& index, const TrackPlan& plan, std::size_t node)
{
    const PlanNode& n = plan.nodes[node];
    const std::vector<Neighbour>& around = index.Neighbours(node);
    if (around.size() != 3) {
        return false;
    }
    std::set<std::string_view> named{n.toe, n.straight, n.diverging};
    if (named.size() != 3) {
        return false;
    }
    return std::all_of(around.begin(), around.end(),
                       [&](const Neighbour& a) { return named.count(plan.nodes[a.node].id) == 1; });
}

// Whether a crossing's two pairs are exactly its four tracks.
bool SoundCrossing(const PlanIndex& index, const TrackPlan& plan, std::size_t node)
{
    const PlanNode& n = plan.nodes[node];
    const std::vector<Neighbour>& around = index.Neighbours(node);
    if (around.size() != 4 || n.cross.size() != 2) {
        return false;
    }
    std::set<std::string_view> named;
    for (const auto& [a, b] : n.cross) {
        named.insert(a);
        named.insert(b);
    }
    if (named.size() != 4) {
        return false;
    }
    return std::all_of(around.begin(), around.end(),
                       [&](const Neighbour& a) { return named.count(plan.nodes[a.node].id) == 1; });
}

}  // namespace

std::string PlanSignalName(const PlanSignal& signal)
{
    return (signal.partner ? "rN" : "N") + std::to_string(signal.number);
}

std::string PlanDetectorName(int detector)
{
    return InputName(detector, "D");
}

std::string PlanSensorName(int sensor)
{
    return InputName(sensor, "SN");
}

std::string PlanButtonName(int number)
{
    return "TL" + std::to_string(number);
}

std::optional<std::size_t> FindPlanNode(const TrackPlan& plan, std::string_view id)
{
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        if (plan.nodes[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPlanTrack(const TrackPlan& plan, std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < plan.tracks.size(); ++i) {
        if (plan.tracks[i].Joins(a, b)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPlanButton(const TrackPlan& plan, int number)
{
    for (std::size_t i = 0; i < plan.buttons.size(); ++i) {
        if (plan.buttons[i].number == number) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPlanSignal(const TrackPlan& plan, int number, bool partner)
{
    for (std::size_t i = 0; i < plan.planSignals.size(); ++i) {
        if (plan.planSignals[i].number == number && plan.planSignals[i].partner == partner) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::size_t> PlanTracksAt(const TrackPlan& plan, std::string_view node)
{
    std::vector<std::size_t> tracks;
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        if (plan.tracks[t].from != plan.tracks[t].to && !plan.tracks[t].Other(node).empty()) {
            tracks.push_back(t);
        }
    }
    return tracks;
}

// ---------------------------------------------------------------------------------------------

std::vector<PlanProblem> ListPlanProblems(const TrackPlan& plan)
{
    std::vector<PlanProblem> problems;
    const PlanIndex index(plan);
    auto add = [&](PlanElementKind kind, std::size_t i, int line, std::string text) {
        problems.push_back({kind, i, line, std::move(text)});
    };

    std::map<std::string, std::size_t> nodeIds;
    std::map<int, std::size_t> machines;
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        const PlanNode& n = plan.nodes[i];
        const std::string name = "Uzel " + Quoted(n.id);
        if (!IsPlanId(n.id)) {
            add(PlanElementKind::Node, i, n.line, name + " má chybné id: povoleno 1 až 16 znaků A-Z, a-z, 0-9, _ a -.");
        }
        if (!nodeIds.emplace(n.id, i).second) {
            add(PlanElementKind::Node, i, n.line, name + " je uveden dvakrát.");
            continue;
        }
        if (n.x < 0 || n.x > PlanGridLast || n.y < 0 || n.y > PlanGridLast) {
            add(PlanElementKind::Node, i, n.line, name + " leží mimo mřížku 0 až 199.");
        }
        const std::size_t tracks = index.Neighbours(i).size();
        const int kinds = (n.IsPoint() ? 1 : 0) + (n.IsCrossing() ? 1 : 0) + (n.end != PlanEnd::None ? 1 : 0);
        if (kinds > 1) {
            add(PlanElementKind::Node, i, n.line, name + " může být jen jedno z: výhybka, křížení, konec.");
        } else if (n.IsPoint()) {
            const std::string point = "Výhybka " + std::to_string(n.point) + " (" + Quoted(n.id) + ")";
            if (n.point < 1 || n.point > PlanPointCount) {
                add(PlanElementKind::Node, i, n.line, point + " má číslo přestavníku mimo 1 až 8.");
            } else if (const auto [it, fresh] = machines.emplace(n.point, i); !fresh) {
                add(PlanElementKind::Node, i, n.line,
                    "Přestavník " + std::to_string(n.point) + " je už výhybkou " + Quoted(plan.nodes[it->second].id) +
                        ".");
            }
            if (!SoundPoint(index, plan, i)) {
                add(PlanElementKind::Node, i, n.line,
                    point +
                        ": hrot (toe), rovná (straight) a odbočná (diverging) větev musí vést právě po jejích třech "
                        "úsecích.");
            }
        } else if (n.IsCrossing()) {
            if (!SoundCrossing(index, plan, i)) {
                add(PlanElementKind::Node, i, n.line,
                    "Křížení " + Quoted(n.id) + ": jeho dvě dvojice musí být právě jeho čtyři úseky.");
            }
        } else if (n.end != PlanEnd::None) {
            if (tracks != 1) {
                add(PlanElementKind::Node, i, n.line, "Konec " + Quoted(n.id) + " musí mít právě jeden úsek.");
            }
        } else if (tracks > 2) {
            add(PlanElementKind::Node, i, n.line,
                name + " má " + std::to_string(tracks) + " úseky, ale není výhybkou ani křížením.");
        }
    }

    std::set<std::pair<std::string, std::string>> joined;
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        const PlanTrack& track = plan.tracks[t];
        const std::string name = "Úsek " + Quoted(track.from) + " – " + Quoted(track.to);
        if (track.from == track.to) {
            add(PlanElementKind::Track, t, track.line, name + " spojuje uzel sám se sebou.");
            continue;
        }
        bool missing = false;
        for (const std::string* end : {&track.from, &track.to}) {
            if (nodeIds.count(*end) == 0) {
                add(PlanElementKind::Track, t, track.line, name + " vede do neexistujícího uzlu " + Quoted(*end) + ".");
                missing = true;
            }
        }
        if (!missing && !joined.insert(std::minmax(track.from, track.to)).second) {
            add(PlanElementKind::Track, t, track.line,
                "Mezi uzly " + Quoted(track.from) + " a " + Quoted(track.to) + " je více než jeden úsek.");
        }
        if (track.detector < 0 || track.detector > 2 * PlanInputCount || track.sensor < 0 ||
            track.sensor > 2 * PlanInputCount || track.kolej < 0 || track.kolej > MaxTrackNumber) {
            add(PlanElementKind::Track, t, track.line, name + " má detektor, snímač nebo kolej mimo rozsah.");
        }
    }

    std::set<std::pair<bool, int>> signalNames;
    for (std::size_t s = 0; s < plan.planSignals.size(); ++s) {
        const PlanSignal& signal = plan.planSignals[s];
        const std::string name = "Návěstidlo " + PlanSignalName(signal);
        if (signal.number < 1 || signal.number > PlanSignalCount) {
            add(PlanElementKind::Signal, s, signal.line, name + " má číslo mimo 1 až 15.");
        }
        if (!signalNames.insert({signal.partner, signal.number}).second) {
            add(PlanElementKind::Signal, s, signal.line, name + " je uvedeno dvakrát.");
        }
        const std::optional<std::size_t> at = index.Node(signal.at);
        if (!at) {
            add(PlanElementKind::Signal, s, signal.line,
                name + " stojí u neexistujícího uzlu " + Quoted(signal.at) + ".");
        } else if (!index.Toward(*at, signal.toward)) {
            add(PlanElementKind::Signal, s, signal.line,
                name + ": směr " + Quoted(signal.toward) + " není soused uzlu " + Quoted(signal.at) + ".");
        }
    }

    std::set<int> buttonNumbers;
    for (std::size_t b = 0; b < plan.buttons.size(); ++b) {
        const PlanButton& button = plan.buttons[b];
        const std::string name = "Tlačítko " + PlanButtonName(button.number);
        if (button.number < 1 || button.number > PlanButtonCount) {
            add(PlanElementKind::Button, b, button.line, name + " má číslo mimo 1 až 16.");
        }
        if (!buttonNumbers.insert(button.number).second) {
            add(PlanElementKind::Button, b, button.line, name + " je uvedeno dvakrát.");
        }
        if (!index.Node(button.at)) {
            add(PlanElementKind::Button, b, button.line, name + " je u neexistujícího uzlu " + Quoted(button.at) + ".");
        }
    }

    std::stable_sort(problems.begin(), problems.end(), [](const PlanProblem& a, const PlanProblem& b) {
        return std::tie(a.line, a.kind, a.index) < std::tie(b.line, b.kind, b.index);
    });
    return problems;
}

// ---------------------------------------------------------------------------------------------
// Reading.

namespace {

struct Refusal {
    int line;
    std::string message;
};

// A crossing pair as written, split once every node id is known.
struct PendingPair {
    std::size_t node;
    std::string text;
    int line;
};

class PlanParser {
public:
    std::optional<Refusal> Line(int number, std::string_view text);
    std::optional<Refusal> Finish();

    TrackPlan plan;

private:
    std::optional<Refusal> Node(int number, const std::vector<std::string_view>& fields);
    std::optional<Refusal> Track(int number, const std::vector<std::string_view>& fields);
    std::optional<Refusal> Signal(int number, const std::vector<std::string_view>& fields);
    std::optional<Refusal> Button(int number, const std::vector<std::string_view>& fields);

    std::map<std::string, int> nodeLines_;
    std::map<std::pair<bool, int>, int> signalLines_;
    std::map<int, int> buttonLines_;
    std::vector<PendingPair> pairs_;
};

// Attributes key=value, each key at most once and only from the allowed ones.
std::optional<Refusal> ReadAttributes(int number, const std::vector<std::string_view>& fields, std::size_t first,
                                      std::initializer_list<std::string_view> allowed, std::string_view element,
                                      std::map<std::string_view, std::string_view>& out)
{
    for (std::size_t i = first; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return Refusal{number, "Očekáván atribut ve tvaru klíč=hodnota, ne " + Quoted(field) + "."};
        }
        const std::string_view key = field.substr(0, equals);
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return Refusal{number, "Neznámý atribut " + Quoted(key) + " " + std::string(element) + "."};
        }
        if (!out.emplace(key, field.substr(equals + 1)).second) {
            return Refusal{number, "Atribut " + Quoted(key) + " je uveden dvakrát."};
        }
    }
    return std::nullopt;
}

std::optional<Refusal> BadId(int number, std::string_view id)
{
    if (IsPlanId(id)) {
        return std::nullopt;
    }
    return Refusal{number, "Chybné id " + Quoted(id) + ": povoleno 1 až 16 znaků A-Z, a-z, 0-9, _ a -."};
}

std::optional<Refusal> PlanParser::Line(int number, std::string_view text)
{
    const std::vector<std::string_view> fields = SplitFields(text);
    if (fields.empty() || fields.front().front() == '#') {
        return std::nullopt;
    }
    const std::string_view element = fields.front();
    if (element == "node") {
        return Node(number, fields);
    }
    if (element == "track") {
        return Track(number, fields);
    }
    if (element == "signal") {
        return Signal(number, fields);
    }
    if (element == "button") {
        return Button(number, fields);
    }
    return Refusal{number, "Neznámý prvek " + Quoted(element) + " (node, track, signal nebo button)."};
}

std::optional<Refusal> PlanParser::Node(int number, const std::vector<std::string_view>& fields)
{
    if (fields.size() < 4) {
        return Refusal{number, "Uzel potřebuje id a souřadnice X Y."};
    }
    if (auto bad = BadId(number, fields[1])) {
        return bad;
    }
    PlanNode node;
    node.id = std::string(fields[1]);
    node.line = number;
    const std::optional<int> x = ParseNumber(fields[2], 0, PlanGridLast);
    const std::optional<int> y = ParseNumber(fields[3], 0, PlanGridLast);
    if (!x || !y) {
        return Refusal{number, "Souřadnice uzlu " + Quoted(node.id) + " musí být celá čísla 0 až 199."};
    }
    node.x = *x;
    node.y = *y;
    std::map<std::string_view, std::string_view> attributes;
    if (auto bad = ReadAttributes(number, fields, 4, {"point", "toe", "straight", "diverging", "cross", "end"}, "uzlu",
                                  attributes)) {
        return bad;
    }
    const int pointKeys = static_cast<int>(attributes.count("point") + attributes.count("toe") +
                                           attributes.count("straight") + attributes.count("diverging"));
    if (pointKeys != 0 && pointKeys != 4) {
        return Refusal{number, "Výhybka potřebuje všechny čtyři atributy point, toe, straight a diverging."};
    }
    const int kinds = (pointKeys != 0 ? 1 : 0) + static_cast<int>(attributes.count("cross") + attributes.count("end"));
    if (kinds > 1) {
        return Refusal{number, "Uzel " + Quoted(node.id) + " může být jen jedno z: výhybka, křížení, konec."};
    }
    if (pointKeys == 4) {
        const std::optional<int> machine = ParseNumber(attributes["point"], 1, PlanPointCount);
        if (!machine) {
            return Refusal{number, "Číslo přestavníku musí být 1 až 8, ne " + Quoted(attributes["point"]) + "."};
        }
        node.point = *machine;
        for (const std::string_view key : {"toe", "straight", "diverging"}) {
            if (auto bad = BadId(number, attributes[key])) {
                return bad;
            }
        }
        node.toe = std::string(attributes["toe"]);
        node.straight = std::string(attributes["straight"]);
        node.diverging = std::string(attributes["diverging"]);
    }
    if (attributes.count("cross") != 0) {
        const std::string_view value = attributes["cross"];
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos) {
            return Refusal{number, "Křížení se zapisuje cross=ID-ID,ID-ID."};
        }
        node.cross.resize(2);
        pairs_.push_back({plan.nodes.size(), std::string(value.substr(0, comma)), number});
        pairs_.push_back({plan.nodes.size(), std::string(value.substr(comma + 1)), number});
    }
    if (attributes.count("end") != 0) {
        const std::string_view value = attributes["end"];
        if (value == "stop") {
            node.end = PlanEnd::Stop;
        } else if (value == "line") {
            node.end = PlanEnd::Line;
        } else if (value == "partner") {
            node.end = PlanEnd::Partner;
        } else {
            return Refusal{number, "Konec je end=stop, end=line nebo end=partner, ne " + Quoted(value) + "."};
        }
    }
    if (const auto [it, fresh] = nodeLines_.emplace(node.id, number); !fresh) {
        return Refusal{number, "Uzel " + Quoted(node.id) + " je uveden dvakrát (poprvé na řádku " +
                                   std::to_string(it->second) + ")."};
    }
    plan.nodes.push_back(std::move(node));
    return std::nullopt;
}

std::optional<Refusal> PlanParser::Track(int number, const std::vector<std::string_view>& fields)
{
    if (fields.size() < 3 || fields[1].find('=') != std::string_view::npos ||
        fields[2].find('=') != std::string_view::npos) {
        return Refusal{number, "Úsek potřebuje id dvou uzlů."};
    }
    for (std::size_t i = 1; i <= 2; ++i) {
        if (auto bad = BadId(number, fields[i])) {
            return bad;
        }
    }
    PlanTrack track;
    track.from = std::string(fields[1]);
    track.to = std::string(fields[2]);
    track.line = number;
    std::map<std::string_view, std::string_view> attributes;
    if (auto bad = ReadAttributes(number, fields, 3, {"det", "kolej", "sensor"}, "úseku", attributes)) {
        return bad;
    }
    if (attributes.count("det") != 0) {
        const std::optional<int> detector = ParseInput(attributes["det"], "D");
        if (!detector) {
            return Refusal{number, "Detektor je D1 až D8 nebo rD1 až rD8, ne " + Quoted(attributes["det"]) + "."};
        }
        track.detector = *detector;
    }
    if (attributes.count("kolej") != 0) {
        const std::optional<int> kolej = ParseNumber(attributes["kolej"], 1, MaxTrackNumber);
        if (!kolej) {
            return Refusal{number, "Kolej je 1 až 7, ne " + Quoted(attributes["kolej"]) + "."};
        }
        track.kolej = *kolej;
    }
    if (attributes.count("sensor") != 0) {
        const std::optional<int> sensor = ParseInput(attributes["sensor"], "SN");
        if (!sensor) {
            return Refusal{number, "Snímač je SN1 až SN8 nebo rSN1 až rSN8, ne " + Quoted(attributes["sensor"]) + "."};
        }
        track.sensor = *sensor;
    }
    plan.tracks.push_back(std::move(track));
    return std::nullopt;
}

std::optional<Refusal> PlanParser::Signal(int number, const std::vector<std::string_view>& fields)
{
    if (fields.size() < 2) {
        return Refusal{number, "Návěstidlo potřebuje jméno N1 až N15 nebo rN1 až rN15."};
    }
    PlanSignal signal;
    std::string_view name = fields[1];
    if (!name.empty() && name.front() == 'r') {
        signal.partner = true;
        name.remove_prefix(1);
    }
    const std::optional<int> signalNumber =
        name.substr(0, 1) == "N" ? ParseNumber(name.substr(1), 1, PlanSignalCount) : std::nullopt;
    if (!signalNumber) {
        return Refusal{number, "Návěstidlo je N1 až N15 nebo rN1 až rN15, ne " + Quoted(fields[1]) + "."};
    }
    signal.number = *signalNumber;
    signal.line = number;
    std::map<std::string_view, std::string_view> attributes;
    if (auto bad = ReadAttributes(number, fields, 2, {"at", "toward", "kind"}, "návěstidla", attributes)) {
        return bad;
    }
    if (attributes.count("at") == 0 || attributes.count("toward") == 0) {
        return Refusal{number, "Návěstidlo " + PlanSignalName(signal) + " potřebuje at=ID a toward=ID."};
    }
    for (const std::string_view key : {"at", "toward"}) {
        if (auto bad = BadId(number, attributes[key])) {
            return bad;
        }
    }
    signal.at = std::string(attributes["at"]);
    signal.toward = std::string(attributes["toward"]);
    if (attributes.count("kind") != 0) {
        const std::string_view kind = attributes["kind"];
        if (kind == "main") {
            signal.kind = PlanSignalKind::Main;
        } else if (kind == "shunt") {
            signal.kind = PlanSignalKind::Shunt;
        } else {
            return Refusal{number, "Druh návěstidla je kind=main nebo kind=shunt, ne " + Quoted(kind) + "."};
        }
    }
    if (const auto [it, fresh] = signalLines_.emplace(std::pair(signal.partner, signal.number), number); !fresh) {
        return Refusal{number, "Návěstidlo " + PlanSignalName(signal) + " je uvedeno dvakrát (poprvé na řádku " +
                                   std::to_string(it->second) + ")."};
    }
    plan.planSignals.push_back(std::move(signal));
    return std::nullopt;
}

std::optional<Refusal> PlanParser::Button(int number, const std::vector<std::string_view>& fields)
{
    const std::optional<int> buttonNumber = fields.size() >= 2 && fields[1].substr(0, 2) == "TL"
                                                ? ParseNumber(fields[1].substr(2), 1, PlanButtonCount)
                                                : std::nullopt;
    if (!buttonNumber) {
        return Refusal{number, "Tlačítko je TL1 až TL16" +
                                   (fields.size() >= 2 ? ", ne " + Quoted(fields[1]) : std::string()) + "."};
    }
    PlanButton button;
    button.number = *buttonNumber;
    button.line = number;
    std::map<std::string_view, std::string_view> attributes;
    if (auto bad = ReadAttributes(number, fields, 2, {"at", "role"}, "tlačítka", attributes)) {
        return bad;
    }
    if (attributes.count("at") == 0) {
        return Refusal{number, "Tlačítko " + PlanButtonName(button.number) + " potřebuje at=ID."};
    }
    if (auto bad = BadId(number, attributes["at"])) {
        return bad;
    }
    button.at = std::string(attributes["at"]);
    if (attributes.count("role") != 0) {
        const std::string_view role = attributes["role"];
        if (role == "from") {
            button.role = PlanButtonRole::From;
        } else if (role == "to") {
            button.role = PlanButtonRole::To;
        } else {
            return Refusal{number,
                           "Úloha tlačítka je role=from (jen ODKUD) nebo role=to (jen KAM), ne " + Quoted(role) + "."};
        }
    }
    if (const auto [it, fresh] = buttonLines_.emplace(button.number, number); !fresh) {
        return Refusal{number, "Tlačítko " + PlanButtonName(button.number) + " je uvedeno dvakrát (poprvé na řádku " +
                                   std::to_string(it->second) + ")."};
    }
    plan.buttons.push_back(std::move(button));
    return std::nullopt;
}

// Ids may hold '-', so a pair "a-b-c" is split where both halves name nodes, preferring the
// halves that the crossing's own tracks reach.
std::optional<Refusal> PlanParser::Finish()
{
    std::map<std::string, std::set<std::string>> around;
    for (const PlanTrack& track : plan.tracks) {
        around[track.from].insert(track.to);
        around[track.to].insert(track.from);
    }
    std::map<std::size_t, int> filled;
    for (const PendingPair& pair : pairs_) {
        const std::string& crossing = plan.nodes[pair.node].id;
        std::vector<std::pair<std::string, std::string>> valid;
        std::vector<std::pair<std::string, std::string>> known;
        std::vector<std::pair<std::string, std::string>> reached;
        for (std::size_t dash = pair.text.find('-'); dash != std::string::npos; dash = pair.text.find('-', dash + 1)) {
            std::pair<std::string, std::string> split{pair.text.substr(0, dash), pair.text.substr(dash + 1)};
            if (!IsPlanId(split.first) || !IsPlanId(split.second)) {
                continue;
            }
            valid.push_back(split);
            if (nodeLines_.count(split.first) != 0 && nodeLines_.count(split.second) != 0) {
                known.push_back(split);
                if (around[crossing].count(split.first) != 0 && around[crossing].count(split.second) != 0) {
                    reached.push_back(split);
                }
            }
        }
        const auto& chosen = reached.size() == 1 ? reached : known.size() == 1 ? known : valid;
        if (chosen.size() != 1) {
            return Refusal{pair.line, "Dvojici křížení " + Quoted(pair.text) +
                                          " nelze jednoznačně rozdělit na dvě id uzlů (ID-ID)."};
        }
        plan.nodes[pair.node].cross[static_cast<std::size_t>(filled[pair.node]++)] = chosen.front();
    }
    return std::nullopt;
}

}  // namespace

std::string PlanReadOutcome::RefusalText() const
{
    if (ok) {
        return {};
    }
    return line > 0 ? "řádek " + std::to_string(line) + ": " + message : message;
}

PlanReadOutcome ParsePlanText(std::string_view text, PlanReading reading)
{
    PlanReadOutcome outcome;
    auto refuse = [&outcome](const Refusal& refusal) {
        outcome.line = refusal.line;
        outcome.message = refusal.message;
        return outcome;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // a byte-order mark that some editors put first
    }
    PlanParser parser;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size() || number == 0) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (number == 1) {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
                line.remove_suffix(1);
            }
            if (line != PlanFileMark) {
                return refuse({1, "Soubor není plán zhlaví: první řádek musí být " + Quoted(PlanFileMark) + "."});
            }
            continue;
        }
        if (auto refusal = parser.Line(number, line)) {
            return refuse(*refusal);
        }
    }
    if (auto refusal = parser.Finish()) {
        return refuse(*refusal);
    }
    std::vector<PlanProblem> problems = ListPlanProblems(parser.plan);
    if (reading == PlanReading::Complete && !problems.empty()) {
        return refuse({problems.front().line, problems.front().text});
    }
    outcome.ok = true;
    outcome.plan = std::move(parser.plan);
    outcome.problems = std::move(problems);
    return outcome;
}

PlanReadOutcome LoadPlanFile(const std::filesystem::path& path, PlanReading reading)
{
    PlanReadOutcome outcome;
    InputFile file(path);
    if (file.GetState() != InputFile::State::Open) {
        outcome.message = "Plán nelze otevřít: " + path.string();
        return outcome;
    }
    std::string text;
    char chunk[4096];
    while (file.Stream().read(chunk, sizeof chunk) || file.Stream().gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.Stream().gcount()));
        if (text.size() > MaxPlanFileBytes) {
            outcome.message = "Soubor je na plán zhlaví příliš velký: " + path.string();
            return outcome;
        }
    }
    if (file.Stream().bad()) {
        outcome.message = "Chyba čtení plánu: " + path.string();
        return outcome;
    }
    return ParsePlanText(text, reading);
}

// ---------------------------------------------------------------------------------------------
// Writing.

std::string FormatPlanText(const TrackPlan& plan)
{
    std::ostringstream out;
    out << PlanFileMark << '\n';

    std::vector<const PlanNode*> nodes;
    for (const PlanNode& n : plan.nodes) {
        nodes.push_back(&n);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const PlanNode* a, const PlanNode* b) { return a->id < b->id; });
    for (const PlanNode* n : nodes) {
        out << "node " << n->id << ' ' << n->x << ' ' << n->y;
        if (n->IsPoint()) {
            out << " point=" << n->point << " toe=" << n->toe << " straight=" << n->straight
                << " diverging=" << n->diverging;
        }
        if (n->IsCrossing()) {
            out << " cross=";
            for (std::size_t i = 0; i < n->cross.size(); ++i) {
                out << (i == 0 ? "" : ",") << n->cross[i].first << '-' << n->cross[i].second;
            }
        }
        if (n->end != PlanEnd::None) {
            out << " end=" << EndWord(n->end);
        }
        out << '\n';
    }

    std::vector<const PlanTrack*> tracks;
    for (const PlanTrack& t : plan.tracks) {
        tracks.push_back(&t);
    }
    std::stable_sort(tracks.begin(), tracks.end(), [](const PlanTrack* a, const PlanTrack* b) {
        return std::tie(a->from, a->to) < std::tie(b->from, b->to);
    });
    for (const PlanTrack* t : tracks) {
        out << "track " << t->from << ' ' << t->to;
        if (t->detector != 0) {
            out << " det=" << PlanDetectorName(t->detector);
        }
        if (t->kolej != 0) {
            out << " kolej=" << t->kolej;
        }
        if (t->sensor != 0) {
            out << " sensor=" << PlanSensorName(t->sensor);
        }
        out << '\n';
    }

    std::vector<const PlanSignal*> ordered;
    for (const PlanSignal& s : plan.planSignals) {
        ordered.push_back(&s);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const PlanSignal* a, const PlanSignal* b) {
        return std::tie(a->partner, a->number) < std::tie(b->partner, b->number);
    });
    for (const PlanSignal* s : ordered) {
        out << "signal " << PlanSignalName(*s) << " at=" << s->at << " toward=" << s->toward;
        if (s->kind == PlanSignalKind::Shunt) {
            out << " kind=shunt";
        }
        out << '\n';
    }

    std::vector<const PlanButton*> buttons;
    for (const PlanButton& b : plan.buttons) {
        buttons.push_back(&b);
    }
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const PlanButton* a, const PlanButton* b) { return a->number < b->number; });
    for (const PlanButton* b : buttons) {
        out << "button " << PlanButtonName(b->number) << " at=" << b->at;
        if (b->role != PlanButtonRole::Any) {
            out << (b->role == PlanButtonRole::From ? " role=from" : " role=to");
        }
        out << '\n';
    }
    return out.str();
}

bool SavePlanFile(const std::filesystem::path& path, const TrackPlan& plan)
{
    return SaveTextSafely(path, FormatPlanText(plan));
}

// ---------------------------------------------------------------------------------------------
// Paths.

int PlanPath::DivergingLegs() const
{
    return static_cast<int>(std::count(switchPos.begin(), switchPos.end(), 2));
}

namespace {

constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);  // a walk's start came from nowhere

// One way on from a node: the neighbour slot it leaves by, and the point leg it uses there.
struct Step {
    std::size_t slot = 0;
    int point = 0;  // the machine whose leg the step uses, 0 none
    int leg = 0;    // 1 straight, 2 diverging
};

// The plan as the walks see it, built once: each node's neighbours, and for each way of coming
// in (a neighbour slot, or none at the start) the ways on. A point passes between its toe and
// either leg, a crossing within its pairs, a plain node to its other track; a broken point or
// crossing, or a plain node with more than two tracks, passes nothing.
class PlanGraph {
public:
    explicit PlanGraph(const TrackPlan& plan) : plan_(plan), index_(plan)
    {
        const std::size_t count = plan.nodes.size();
        back_.resize(count);
        exits_.resize(count);
        for (std::size_t node = 0; node < count; ++node) {
            const std::vector<Neighbour>& around = index_.Neighbours(node);
            for (const Neighbour& n : around) {
                const std::vector<Neighbour>& there = index_.Neighbours(n.node);
                std::size_t slot = 0;
                while (slot < there.size() && there[slot].node != node) {
                    ++slot;
                }
                back_[node].push_back(slot);
            }
            exits_[node].resize(around.size() + 1);
            const PlanNode& p = plan.nodes[node];
            const bool firstOfId = index_.Node(p.id) == node;
            const bool sound =
                firstOfId && (p.IsPoint() ? p.point >= 1 && p.point <= PlanPointCount && SoundPoint(index_, plan, node)
                              : p.IsCrossing() ? SoundCrossing(index_, plan, node)
                                               : around.size() <= 2);
            if (!sound) {
                continue;
            }
            for (std::size_t from = 0; from <= around.size(); ++from) {
                const std::size_t in = from == 0 ? NoSlot : from - 1;
                for (std::size_t out = 0; out < around.size(); ++out) {
                    if (out == in) {
                        continue;
                    }
                    if (p.IsPoint()) {
                        const int outLeg = Leg(node, out);
                        if (in == NoSlot) {
                            exits_[node][from].push_back({out, outLeg != 0 ? p.point : 0, outLeg});
                            continue;
                        }
                        const int inLeg = Leg(node, in);
                        if ((inLeg == 0) != (outLeg == 0)) {
                            exits_[node][from].push_back({out, p.point, inLeg != 0 ? inLeg : outLeg});
                        }
                    } else if (p.IsCrossing() && in != NoSlot) {
                        const std::string& a = plan.nodes[around[in].node].id;
                        const std::string& b = plan.nodes[around[out].node].id;
                        for (const auto& [x, y] : p.cross) {
                            if ((x == a && y == b) || (x == b && y == a)) {
                                exits_[node][from].push_back({out});
                            }
                        }
                    } else {
                        exits_[node][from].push_back({out});
                    }
                }
            }
        }
    }

    const PlanIndex& Index() const { return index_; }
    const Neighbour& At(std::size_t node, std::size_t slot) const { return index_.Neighbours(node)[slot]; }
    // The slot by which a step through `slot` arrives at the neighbour.
    std::size_t Back(std::size_t node, std::size_t slot) const { return back_[node][slot]; }
    const std::vector<Step>& Exits(std::size_t node, std::size_t in) const
    {
        return exits_[node][in == NoSlot ? 0 : in + 1];
    }
    // The leg of a point that its neighbour in slot lies on: 0 toe, 1 straight, 2 diverging.
    int Leg(std::size_t node, std::size_t slot) const
    {
        const PlanNode& p = plan_.nodes[node];
        const std::string& id = plan_.nodes[At(node, slot).node].id;
        return id == p.straight ? 1 : id == p.diverging ? 2 : 0;
    }
    // A path that ends at a point passes the leg it arrives by (none by the toe).
    void Arrive(PlanPath& path, std::size_t node, std::size_t in) const
    {
        const PlanNode& p = plan_.nodes[node];
        if (p.IsPoint() && !exits_[node][0].empty()) {
            const int leg = Leg(node, in);
            if (leg != 0) {
                path.switchPos[static_cast<std::size_t>(p.point - 1)] = leg;
            }
        }
    }

private:
    const TrackPlan& plan_;
    PlanIndex index_;
    std::vector<std::vector<std::size_t>> back_;
    std::vector<std::vector<std::vector<Step>>> exits_;
};

// Every path from the node at the path's end on, each one that reaches a target recorded under
// its target's number.
class PathSearch {
public:
    PathSearch(const PlanGraph& graph, std::size_t nodeCount, const std::vector<int>& targetOf,
               std::vector<std::vector<PlanPath>>& found)
        : graph_(graph), visited_(nodeCount, false), targetOf_(targetOf), found_(found)
    {}

    // Depth first with a stack of its own: a plan's plain nodes are not bounded, a call stack is.
    void From(std::size_t start)
    {
        path_.nodes.assign(1, start);
        visited_[start] = true;
        std::vector<Frame> stack{{start, NoSlot, 0, path_.switchPos}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const std::vector<Step>& exits = graph_.Exits(frame.node, frame.in);
            if (frame.next == exits.size()) {
                visited_[frame.node] = false;
                path_.switchPos = frame.before;
                stack.pop_back();
                if (!stack.empty()) {
                    path_.nodes.pop_back();
                    path_.tracks.pop_back();
                }
                continue;
            }
            const Step& step = exits[frame.next++];
            const Neighbour& next = graph_.At(frame.node, step.slot);
            if (visited_[next.node]) {
                continue;
            }
            const std::array<int, PlanPointCount> before = path_.switchPos;
            if (step.point != 0) {
                path_.switchPos[static_cast<std::size_t>(step.point - 1)] = step.leg;
            }
            path_.nodes.push_back(next.node);
            path_.tracks.push_back(next.track);
            const std::size_t arrival = graph_.Back(frame.node, step.slot);
            if (const int target = targetOf_[next.node]; target >= 0) {
                PlanPath reached = path_;
                graph_.Arrive(reached, next.node, arrival);
                found_[static_cast<std::size_t>(target)].push_back(std::move(reached));
            }
            visited_[next.node] = true;
            stack.push_back({next.node, arrival, 0, before});  // invalidates frame
        }
    }

private:
    // A node on the current path: how it was entered, the next of its exits to try, and the
    // point positions before the step that brought the walk there.
    struct Frame {
        std::size_t node;
        std::size_t in;
        std::size_t next;
        std::array<int, PlanPointCount> before;
    };

    const PlanGraph& graph_;
    std::vector<bool> visited_;
    const std::vector<int>& targetOf_;
    std::vector<std::vector<PlanPath>>& found_;
    PlanPath path_;
};

void SortPaths(const TrackPlan& plan, std::vector<PlanPath>& paths)
{
    std::stable_sort(paths.begin(), paths.end(), [&plan](const PlanPath& a, const PlanPath& b) {
        const int legsA = a.DivergingLegs();
        const int legsB = b.DivergingLegs();
        if (legsA != legsB) {
            return legsA < legsB;
        }
        if (a.tracks.size() != b.tracks.size()) {
            return a.tracks.size() < b.tracks.size();
        }
        return std::lexicographical_compare(
            a.nodes.begin(), a.nodes.end(), b.nodes.begin(), b.nodes.end(),
            [&plan](std::size_t x, std::size_t y) { return plan.nodes[x].id < plan.nodes[y].id; });
    });
}

std::string EndPlace(const PlanNode& node)
{
    switch (node.end) {
    case PlanEnd::Stop:
        return "končí na zarážce v uzlu " + node.id;
    case PlanEnd::Line:
        return "končí na trati v uzlu " + node.id;
    case PlanEnd::Partner:
        return "končí u sousedního zhlaví v uzlu " + node.id;
    case PlanEnd::None:
        break;
    }
    return "končí v uzlu " + node.id;
}

// One walk from the start through its first step, following the route's positions.
PlanWalk WalkFrom(const TrackPlan& plan, const PlanGraph& graph, std::size_t start, const Step& first,
                  std::size_t target, const TRouteDef& route)
{
    PlanWalk walk;
    PlanPath& path = walk.path;
    std::vector<bool> visited(plan.nodes.size(), false);
    path.nodes.push_back(start);
    auto position = [&route](int machine) {
        return machine >= 1 && machine <= PlanPointCount ? route.SwitchPos[static_cast<std::size_t>(machine - 1)] : 0;
    };
    auto pointEnd = [&](int machine, bool against) {
        walk.end = against ? WalkEnd::PointAgainst : WalkEnd::PointWithoutPosition;
        walk.point = machine;
        walk.text = "končí na výhybce " + std::to_string(machine) +
                    (against ? std::string(" v poloze ") + (position(machine) == 1 ? "ROVNĚ" : "ODBOČ")
                             : std::string(" bez polohy"));
        return walk;
    };
    if (first.point != 0 && position(first.point) != first.leg) {
        const int set = position(first.point);
        return pointEnd(first.point, set == 1 || set == 2);
    }
    std::size_t node = start;
    Step step = first;
    while (true) {
        visited[node] = true;
        if (step.point != 0) {
            path.switchPos[static_cast<std::size_t>(step.point - 1)] = step.leg;
        }
        const Neighbour& next = graph.At(node, step.slot);
        const std::size_t in = graph.Back(node, step.slot);
        path.nodes.push_back(next.node);
        path.tracks.push_back(next.track);
        node = next.node;
        if (node == target) {
            graph.Arrive(path, node, in);
            walk.end = WalkEnd::Reached;
            return walk;
        }
        const PlanNode& p = plan.nodes[node];
        std::vector<Step> exits = graph.Exits(node, in);
        if (p.IsPoint() && !exits.empty()) {
            const int set = position(p.point);
            const int inLeg = graph.Leg(node, in);
            if (set != 1 && set != 2) {
                return pointEnd(p.point, false);
            }
            if (inLeg != 0 && inLeg != set) {
                return pointEnd(p.point, true);
            }
            std::erase_if(exits, [set](const Step& s) { return s.leg != set; });
        }
        if (exits.size() != 1) {
            // Run out beyond a station track: that track says more than the plan's edge.
            int kolej = 0;
            for (auto t = path.tracks.rbegin(); t != path.tracks.rend() && kolej == 0; ++t) {
                kolej = plan.tracks[*t].kolej;
            }
            walk.end = kolej != 0 ? WalkEnd::StationTrack : WalkEnd::PlanEnd;
            walk.kolej = kolej;
            walk.text = kolej != 0 ? "končí na koleji " + std::to_string(kolej) : EndPlace(p);
            return walk;
        }
        step = exits.front();
        const std::size_t ahead = graph.At(node, step.slot).node;
        if (visited[ahead]) {
            walk.end = WalkEnd::Loop;
            walk.text = "končí ve smyčce v uzlu " + plan.nodes[ahead].id;
            return walk;
        }
    }
}

}  // namespace

std::vector<PlanPath> FindPlanPaths(const TrackPlan& plan, std::size_t from, std::size_t to)
{
    if (from >= plan.nodes.size() || to >= plan.nodes.size() || from == to) {
        return {};
    }
    return FindPlanPathsFrom(plan, from, {to}).front();
}

std::vector<std::vector<PlanPath>> FindPlanPathsFrom(const TrackPlan& plan, std::size_t from,
                                                     const std::vector<std::size_t>& targets)
{
    std::vector<std::vector<PlanPath>> found(targets.size());
    if (from >= plan.nodes.size()) {
        return found;
    }
    std::vector<int> targetOf(plan.nodes.size(), -1);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (targets[t] < plan.nodes.size() && targets[t] != from) {
            targetOf[targets[t]] = static_cast<int>(t);
        }
    }
    const PlanGraph graph(plan);
    PathSearch(graph, plan.nodes.size(), targetOf, found).From(from);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        // A node named twice among the targets gathers its paths once.
        if (targets[t] < plan.nodes.size() && targets[t] != from) {
            const auto owner = static_cast<std::size_t>(targetOf[targets[t]]);
            if (owner != t) {
                found[t] = found[owner];
            }
        }
        SortPaths(plan, found[t]);
    }
    return found;
}

PlanWalk WalkRoute(const TrackPlan& plan, const TRouteDef& route)
{
    PlanWalk none;
    const PlanGraph graph(plan);
    std::optional<std::size_t> nodes[2];
    const int buttons[2] = {route.ButtonFrom, route.ButtonTo};
    for (int i = 0; i < 2; ++i) {
        const std::optional<std::size_t> button = FindPlanButton(plan, buttons[i]);
        nodes[i] = button ? graph.Index().Node(plan.buttons[*button].at) : std::nullopt;
        if (!nodes[i]) {
            none.text = "tlačítko " + PlanButtonName(buttons[i]) + " není v plánu";
            return none;
        }
    }
    const std::size_t start = *nodes[0];
    std::vector<Step> firsts = graph.Exits(start, NoSlot);
    // A start with an own signal of the route's Signal1 leaves the way that signal faces.
    const std::optional<std::size_t> signal = FindPlanSignal(plan, route.Signal1, false);
    if (signal && plan.planSignals[*signal].at == plan.nodes[start].id) {
        std::vector<Step> facing;
        for (const Step& step : firsts) {
            if (plan.nodes[graph.At(start, step.slot).node].id == plan.planSignals[*signal].toward) {
                facing.push_back(step);
            }
        }
        if (!facing.empty()) {
            firsts = facing;
        }
    }
    std::optional<PlanWalk> best;
    for (const Step& first : firsts) {
        PlanWalk walk = WalkFrom(plan, graph, start, first, *nodes[1], route);
        if (walk.Reached()) {
            return walk;
        }
        if (!best || walk.path.tracks.size() > best->path.tracks.size()) {
            best = std::move(walk);
        }
    }
    if (!best) {
        none.end = WalkEnd::PlanEnd;
        none.path.nodes.push_back(start);
        none.text = EndPlace(plan.nodes[start]);
        return none;
    }
    return *best;
}

}  // namespace voskar
