// The track plan's file: the "VOSKAR-PLAN 1" text read into a plan and written from one.

#include "track_plan.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "input_file.h"
#include "plan_parts.h"
#include "safe_save.h"

namespace voskar {

using plan_parts::IsPlanId;
using plan_parts::Quoted;

// ---------------------------------------------------------------------------------------------
// Reading.

namespace {

// A plan of one throat is a few hundred lines; anything far larger is not a plan.
constexpr std::size_t MaxPlanFileBytes = 1024 * 1024;

// A whole decimal number within [low, high]; no sign, no blanks.
std::optional<int> ParseNumber(std::string_view text, int low, int high)
{
    // At most four digits, so the value stays far inside int range. Signs, blanks and empty text
    // are refused before from_chars runs.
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
    // A leading r marks the partner's input, numbered after the direct ones. Results are
    // 1..PlanInputCount for direct inputs and PlanInputCount+1 up to twice that for partner
    // inputs.
    bool partner = false;
    if (!text.empty() && text.front() == 'r') {
        partner = true;
        text.remove_prefix(1);
    }
    // The prefix must follow at once, so "SN3" against prefix "D" fails, and so does a doubled
    // "rr".
    if (text.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::optional<int> number = ParseNumber(text.substr(prefix.size()), 1, PlanInputCount);
    if (!number) {
        return std::nullopt;
    }
    return *number + (partner ? PlanInputCount : 0);
}

// Fields are runs between blanks or tabs. Leading, trailing and repeated separators give no empty
// fields, so "a  b" yields two fields.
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

// A refused line: its 1-based number and the Czech message the user sees.
struct Refusal {
    int line;
    std::string message;
};

// A crossing pair as written, split once every node id is known.
struct PendingPair {
    // Index into plan.nodes. It stays valid because nodes are only appended while parsing.
    std::size_t node;
    std::string text;
    int line;
};

// Builds the plan one line at a time. Line is called for each line after the header, then Finish
// once after the last line, because a crossing pair may name nodes that appear later in the file.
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

    // The first line seen for each node id, signal (partner, number) and button number, used for
    // the duplicate messages. The node map also gives the set of declared ids that Finish splits
    // pairs against.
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
        // A field without '=', or starting with '=', is refused. An empty value after '=' passes
        // here and is judged by the caller.
        if (equals == std::string_view::npos || equals == 0) {
            return Refusal{number, "Očekáván atribut ve tvaru klíč=hodnota, ne " + Quoted(field) + "."};
        }
        const std::string_view key = field.substr(0, equals);
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            return Refusal{number, "Neznámý atribut " + Quoted(key) + " " + std::string(element) + "."};
        }
        // emplace fails on a repeated key, so the first value is never overwritten.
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
    // Blank lines and lines whose first field starts with # are skipped; a # later in the line is
    // not a comment. front() is safe because SplitFields never yields an empty field.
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
    // Id, X and Y are fields 1..3, and attributes start at field 4.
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
    // Point attributes come as all four or none. For example, point and toe without straight and
    // diverging are refused.
    const int pointKeys = static_cast<int>(attributes.count("point") + attributes.count("toe") +
                                           attributes.count("straight") + attributes.count("diverging"));
    if (pointKeys != 0 && pointKeys != 4) {
        return Refusal{number, "Výhybka potřebuje všechny čtyři atributy point, toe, straight a diverging."};
    }
    // A node may be at most one of point, crossing or end; two of them in one line are refused.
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
        // Leg ids are checked here for form only, not for naming a declared node.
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
        // Two empty pair slots, which Finish fills in the order the halves appear in the
        // attribute.
        node.cross.resize(2);
        // plan.nodes.size() is the index this node gets at its push_back below. Any later refusal
        // in this line ends the whole parse, so a pending pair never points past the nodes.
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
    // Duplicate ids are caught only after every other check of the line has passed.
    if (const auto [it, fresh] = nodeLines_.emplace(node.id, number); !fresh) {
        return Refusal{number, "Uzel " + Quoted(node.id) + " je uveden dvakrát (poprvé na řádku " +
                                   std::to_string(it->second) + ")."};
    }
    plan.nodes.push_back(std::move(node));
    return std::nullopt;
}

std::optional<Refusal> PlanParser::Track(int number, const std::vector<std::string_view>& fields)
{
    // The two ends are fields 1 and 2 and must not look like attributes. Whether they name
    // declared nodes is not checked here.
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
        // Stored as 1..2*PlanInputCount through ParseInput; partner detectors come after the
        // direct ones.
        const std::optional<int> detector = ParseInput(attributes["det"], "D");
        if (!detector) {
            return Refusal{number, "Detektor je D1 až D8 nebo rD1 až rD8, ne " + Quoted(attributes["det"]) + "."};
        }
        track.detector = *detector;
    }
    if (attributes.count("kolej") != 0) {
        // The station track number must lie within 1..MaxTrackNumber.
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
    // r marks the partner's signal. Partner and number together are the identity, so N3 and rN3
    // are different signals.
    if (!name.empty() && name.front() == 'r') {
        signal.partner = true;
        name.remove_prefix(1);
    }
    // substr(0, 1) is safe on an empty name. The number after N must lie within
    // 1..PlanSignalCount.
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
    // at and toward are both required; kind is optional.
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
    // Needs the TL prefix and a number 1..PlanButtonCount. Without a field 1, the message leaves
    // out the quoted text.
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
    // role is optional. FormatPlanText writes it back only when it is not Any.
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
    // Undirected neighbours from every track, so a crossing's neighbours are known whichever way
    // its tracks were written.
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
        // Tries every dash as the split point, so "a-b-c" gives ("a", "b-c") and ("a-b", "c").
        // Splits with a malformed half are dropped.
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
        // Prefers exactly one split whose halves are both this crossing's neighbours. Failing
        // that, it takes exactly one split whose halves are both declared nodes. Failing that, it
        // takes all well-formed splits, which must then be exactly one. For example, for "a-b-c"
        // with nodes a and b-c declared and no a-b, only ("a", "b-c") is known and is taken.
        const auto& chosen = reached.size() == 1 ? reached : known.size() == 1 ? known : valid;
        if (chosen.size() != 1) {
            return Refusal{pair.line, "Dvojici křížení " + Quoted(pair.text) +
                                          " nelze jednoznačně rozdělit na dvě id uzlů (ID-ID)."};
        }
        // filled counts per node, so a node's first pending pair goes to slot 0 and its second to
        // slot 1.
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
    // Returns outcome with ok still false and plan left at its default, holding only the line and
    // message.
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
    // number == 0 makes an empty text pass once through the loop, so its missing header is
    // refused. A text ending in "\n" gets no extra empty line, since pos then equals the size.
    while (pos < text.size() || number == 0) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // CRLF line ends are accepted by dropping the trailing "\r".
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (number == 1) {
            // Trailing blanks and tabs are tolerated on the header line only.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
                line.remove_suffix(1);
            }
            if (line != PlanFileMark) {
                return refuse({1, "Soubor není plán zhlaví: první řádek musí být " + Quoted(PlanFileMark) + "."});
            }
            continue;
        }
        // The first refused line ends parsing, and nothing after it is read.
        if (auto refusal = parser.Line(number, line)) {
            return refuse(*refusal);
        }
    }
    if (auto refusal = parser.Finish()) {
        return refuse(*refusal);
    }
    // Problems are listed on every parse that succeeds. A Complete reading turns the first one
    // into a refusal at its line, while other readings return them alongside the plan.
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
    // read fails on the last partial chunk, but gcount still holds its bytes, so the condition
    // keeps them. The size is tested after each chunk, so a huge file is dropped soon after
    // MaxPlanFileBytes rather than read whole.
    while (file.Stream().read(chunk, sizeof chunk) || file.Stream().gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.Stream().gcount()));
        if (text.size() > MaxPlanFileBytes) {
            outcome.message = "Soubor je na plán zhlaví příliš velký: " + path.string();
            return outcome;
        }
    }
    // bad() tells a read error from the normal end of file, which only sets eof and fail.
    if (file.Stream().bad()) {
        outcome.message = "Chyba čtení plánu: " + path.string();
        return outcome;
    }
    return ParsePlanText(text, reading);
}

// ---------------------------------------------------------------------------------------------
// Writing.

namespace {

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
    // None, and any value outside the cases, yields an empty word; FormatPlanText never writes
    // end= for None.
    return {};
}

}  // namespace

std::string FormatPlanText(const TrackPlan& plan)
{
    std::ostringstream out;
    out << PlanFileMark << '\n';

    // Each kind of element is written in sorted order through pointers, leaving the plan's own
    // order unchanged. stable_sort keeps plan order for equal keys, so the same plan always gives
    // the same text.
    std::vector<const PlanNode*> nodes;
    for (const PlanNode& n : plan.nodes) {
        nodes.push_back(&n);
    }
    // Ids compare as strings, so "u10" comes before "u2".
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
                // Pairs are joined by '-' even when an id holds '-'; on reading, Finish splits
                // such pairs using the declared nodes and the crossing's tracks.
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
        // Tracks are sorted by from and then to, as stored; a track's ends are not swapped to put
        // the smaller id first.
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
        // Direct signals come before partner ones (false sorts before true), each group by number.
        return std::tie(a->partner, a->number) < std::tie(b->partner, b->number);
    });
    for (const PlanSignal* s : ordered) {
        out << "signal " << PlanSignalName(*s) << " at=" << s->at << " toward=" << s->toward;
        // kind=main is never written. On reading, a missing kind leaves the signal at its default
        // kind.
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
    // The whole text is built before SaveTextSafely is called, so a failure while formatting
    // writes nothing.
    return SaveTextSafely(path, FormatPlanText(plan));
}

}  // namespace voskar
