/*
 * Turns the command-line words into an Options value and prints the usage text. ParseOptions first
 * splits "--name=value" words in two, then walks the list once: flags set a field, value options
 * take the next word and check it with ParseNumber, ParseByteList or ParseKinds, and the first bad
 * word stops parsing with a message in error. The checks that pair two options, --late-at with
 * --late-ms and --at-once with --line-speed, run only after the whole list is read, so the options
 * may come in any order. A repeated option replaces its earlier value, except the kind sets, the
 * address map and the request-number sets, which collect each occurrence.
 */
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string_view>

namespace voskar::vm {

namespace {

// Empty pieces are kept: "1,,2" gives three parts with an empty middle one, "" gives one empty
// part, and a trailing comma gives a trailing empty part; ParseNumber then refuses those.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// Needs exactly count numbers, each 0..255: "1,0x10,0,255" with count 4 gives {1, 16, 0, 255},
// while a wrong count or any bad piece refuses the whole list.
std::optional<std::vector<std::uint8_t>> ParseByteList(const std::string& text, std::size_t count)
{
    const auto parts = SplitCommas(text);
    if (parts.size() != count) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) {
        const auto value = ParseNumber(part, 0, 255);
        if (!value) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return bytes;
}

// Letters may come in any order, with or without commas: "GR", "G,R" and "R,,G" all give {G, R}.
// Letters are case-sensitive, a repeat is absorbed by the set, and an empty or all-comma value is
// refused.
std::optional<std::set<char>> ParseKinds(const std::string& text)
{
    static constexpr std::string_view known = "GMRWSP";
    std::set<char> kinds;
    for (const char c : text) {
        if (c == ',') {
            continue;
        }
        if (known.find(c) == std::string_view::npos) {
            return std::nullopt;
        }
        kinds.insert(c);
    }
    if (kinds.empty()) {
        return std::nullopt;
    }
    return kinds;
}

// Every option that takes a value; the parser below handles each of them.
constexpr std::string_view ValueOptions[] = {
    "--link",        "--load",     "--save",       "--record",  "--module-version", "--suffix",       "--capacity",
    "--inputs",      "--partner",  "--mute",       "--wrong",   "--mute-address",   "--silent-after", "--flood-after",
    "--flood-bytes", "--delay-ms", "--line-speed", "--late-at", "--late-ms",        "--double-at",
};

}  // namespace

// The characters are checked before strtol, so signs, spaces and trailing junk are refused rather
// than skipped: " 12", "+5", "-1" and "5x" all fail. "0x" alone is not taken as hex and fails on
// its x.
std::optional<long> ParseNumber(const std::string& text, long low, long high)
{
    // strtol's base 0 would read a leading zero as octal: "010" is ten here, as a user means it.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // Cleared so that an ERANGE left over from an earlier call cannot fail this one.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
    // After the character check, end always reaches the last digit; a run of digits too long for
    // long sets errno and is refused.
    if (errno != 0 || end != digits.c_str() + digits.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The standard-input commands listed here are not read by ParseOptions.
void PrintHelp(std::ostream& out)
{
    out << "Usage: voskar-virtual-module [OPTIONS]\n"
           "\n"
           "A stand-in Voskar module on a pseudo-terminal. The first line it prints is the\n"
           "device to open; it answers every request as a module would until SIGINT or SIGTERM.\n"
           "\n"
           "Device:\n"
           "  --link PATH            also make PATH a symbolic link to the device (removed on exit)\n"
           "\n"
           "Memory (addresses 0..888; reads beyond answer 0):\n"
           "  --load FILE            fill the memory from a configuration file (default: all zero)\n"
           "  --save FILE            write the memory to a configuration file on exit\n"
           "\n"
           "Answers:\n"
           "  --module-version BYTE  version byte of the identify reply (default 0x24, that is 2.4)\n"
           "  --suffix CHAR          suffix character: the long identify form (default: short form)\n"
           "  --capacity N           route capacity, 0..255 (default 64)\n"
           "  --inputs S,BL,BH,T     status reply: sensors, buttons low, buttons high, detectors\n"
           "  --partner A,B,SPEED    partner reply: signals asked about (0..15) and the answer (0..3)\n"
           "  --demo                 a train passes by itself, one step a second: SN1, DET1, SN2,\n"
           "                         DET2, ... SN8, DET8, and round again (it sets and clears\n"
           "                         these inputs, whatever else set them)\n"
           "\n"
           "Standard input, one command a line, changes the answers while the module runs:\n"
           "  inputs S BL BH T       status reply: sensors, buttons low, buttons high, detectors\n"
           "  press TLn, release TLn push-button n (1..16) pressed or let go\n"
           "  set SNn, clear SNn     sensor n (1..8) on or off\n"
           "  set DETn, clear DETn   detector n (1..8) on or off\n"
           "  partner A B SPEED      partner reply: signals asked about (0..15) and the answer (0..3)\n"
           "Each command is answered on stderr with the new state; a wrong line is reported there\n"
           "and ignored. The end of standard input only ends the commands (it may be /dev/null).\n"
           "\n"
           "Timing:\n"
           "  --line-speed BAUD      answer at the pace of a serial line of BAUD bit/s (10 bits a\n"
           "                         byte): each reply is sent once the request and the reply\n"
           "                         would have crossed the line, one after another, plus 1 ms\n"
           "                         the module needs per request (default 9600, the speed of\n"
           "                         the module's own line)\n"
           "  --at-once              answer each request as soon as it is read, at no line's pace\n"
           "                         (--delay-ms still counts)\n"
           "\n"
           "Faults on demand. KINDS are request letters G M R W S, and P for partner frames.\n"
           "A request that gets no reply is ignored as if it were lost on the line.\n"
           "  --mute KINDS           never answer these requests\n"
           "  --mute-address A:N     leave the first N reads or writes of address A unanswered\n"
           "                         (may be given more than once)\n"
           "  --silent-after N       answer the first N requests, then nothing more\n"
           "  --wrong KINDS          answer malformed: the closing '*' becomes '#', a write gets \"N*\"\n"
           "                         (the write is still carried out)\n"
           "  --flood-after N        answer request N+1 with a flood of junk instead of its reply\n"
           "  --flood-bytes N        size of that flood (default 150)\n"
           "  --delay-ms N           send every reply N milliseconds late\n"
           "  --late-at N            the reply to request N comes --late-ms later than it would;\n"
           "                         requests are counted as received, from 1, every kind\n"
           "                         (manual commands and end messages too); a late reply holds\n"
           "                         no other reply back (may be given more than once)\n"
           "  --late-ms M            how late, in milliseconds (needed with --late-at)\n"
           "  --double-at N          the reply to request N is sent twice, the copy right after\n"
           "                         it (counted as --late-at counts; may be given more than once)\n"
           "\n"
           "Manual commands (@N @E @T) and end messages (@C) get no reply; each is logged on\n"
           "stderr in words (\"přestavník 3: odbočka\", \"relé: R1 R16\", \"návěst 15: kód 8\",\n"
           "\"konec simulace\") and counted.\n"
           "  --record FILE          on exit, write them to FILE, one message a line in hexadecimal\n"
           "\n"
           "  --log-requests         log every request on stderr in words, one line each with its\n"
           "                         answer and the seconds since start (\"čtení adresy 100 → 0x04\");\n"
           "                         repeats of the same line are counted, not repeated\n"
           "  -v, --verbose          log every request and reply in hexadecimal on stderr, with the\n"
           "                         seconds since start\n"
           "  -h, --help             this text\n"
           "  --version              the program's version\n"
           "\n"
           "Numbers may be decimal or 0x hexadecimal. An option's value may also follow '=':\n"
           "--load=FILE.\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& given, std::string& error)
{
    // "--load=FILE" is read as "--load FILE".
    std::vector<std::string> args;
    // Only words starting with "--" are split, at their first '=': "--suffix==" gives the value
    // "=", "--demo=x" leaves "x" as an unknown argument, and "-v=x" stays one word and is reported
    // as an unknown option.
    for (const std::string& arg : given) {
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            args.push_back(arg.substr(0, equals));
            args.push_back(arg.substr(equals + 1));
        } else {
            args.push_back(arg);
        }
    }
    Options options;
    auto& module = options.module;
    // Kept apart from options.timing until the end, so the pairing check can tell a missing
    // --late-ms from an explicit 0.
    std::optional<int> lateMs;
    // Both are only noted during the loop and settled after it, so the clash is found whichever
    // option comes first.
    bool atOnce = false;
    bool lineSpeedGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            continue;
        }
        if (arg == "-v" || arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (arg == "--demo") {
            options.demo = true;
            continue;
        }
        // A following word that reads as a byte value is refused with a pointer to
        // --module-version; any other next word is parsed normally on the next turn, so "--version
        // --verbose" works.
        if (arg == "--version") {
            // It used to set the identify reply's version byte: say so rather than print a
            // version where a script waits for the device.
            if (i + 1 < args.size() && ParseNumber(args[i + 1], 0, 255)) {
                error = "--version takes no value; the version byte of the identify reply is --module-version BYTE";
                return std::nullopt;
            }
            options.version = true;
            continue;
        }
        if (arg == "--log-requests") {
            options.logRequests = true;
            continue;
        }
        if (arg == "--at-once") {
            atOnce = true;
            continue;
        }
        // Any word that is neither a flag above nor listed in ValueOptions stops parsing; the
        // message says "option" if it starts with '-' and "argument" otherwise.
        if (std::find(std::begin(ValueOptions), std::end(ValueOptions), arg) == std::end(ValueOptions)) {
            error = arg.rfind('-', 0) == 0 ? "unknown option '" + arg + "'" : "unknown argument '" + arg + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The value is consumed here and never parsed as an option: "--link --demo" makes "--demo"
        // the link path.
        const std::string& value = args[++i];
        // Sets the message and yields std::nullopt, which becomes the function's empty result at
        // each return bad().
        auto bad = [&]() {
            error = "bad value for " + arg + ": '" + value + "'";
            return std::nullopt;
        };
        if (arg == "--link") {
            options.linkPath = value;
        } else if (arg == "--load") {
            options.loadFile = value;
        } else if (arg == "--save") {
            options.saveFile = value;
        } else if (arg == "--record") {
            options.recordFile = value;
        } else if (arg == "--module-version") {
            const auto v = ParseNumber(value, 0, 255);
            if (!v) {
                return bad();
            }
            module.version = static_cast<std::uint8_t>(*v);
        } else if (arg == "--suffix") {
            // Exactly one byte: a character that takes several bytes in UTF-8 is refused.
            if (value.size() != 1) {
                return bad();
            }
            module.suffix = static_cast<std::uint8_t>(value[0]);
        } else if (arg == "--capacity") {
            const auto v = ParseNumber(value, 0, 255);
            if (!v) {
                return bad();
            }
            module.capacity = static_cast<std::uint8_t>(*v);
        } else if (arg == "--inputs") {
            const auto bytes = ParseByteList(value, 4);
            if (!bytes) {
                return bad();
            }
            module.sensors = (*bytes)[0];
            module.buttonsLow = (*bytes)[1];
            module.buttonsHigh = (*bytes)[2];
            module.detectors = (*bytes)[3];
        } else if (arg == "--partner") {
            const auto bytes = ParseByteList(value, 3);
            // Signals stay within 0..15 and the speed within 0..3, as the help text states:
            // "3,4,2" passes, "16,0,0" fails.
            if (!bytes || (*bytes)[0] > 15 || (*bytes)[1] > 15 || (*bytes)[2] > 3) {
                return bad();
            }
            module.partnerReqA = (*bytes)[0];
            module.partnerReqB = (*bytes)[1];
            module.partnerSpeed = (*bytes)[2];
        } else if (arg == "--mute" || arg == "--wrong") {
            const auto kinds = ParseKinds(value);
            if (!kinds) {
                return bad();
            }
            (arg == "--mute" ? module.mute : module.wrong).insert(kinds->begin(), kinds->end());
        } else if (arg == "--mute-address") {
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos) {
                return bad();
            }
            // The address may use the full two-byte range; a count of 0 leaves the address
            // answered, and repeating an address replaces its earlier count.
            const auto address = ParseNumber(value.substr(0, colon), 0, 65535);
            const auto count = ParseNumber(value.substr(colon + 1), 0, 1000000);
            if (!address || !count) {
                return bad();
            }
            module.muteAddress[static_cast<int>(*address)] = static_cast<int>(*count);
        } else if (arg == "--silent-after") {
            // 0 is allowed: with --silent-after 0 no request is answered.
            const auto v = ParseNumber(value, 0, 1000000000);
            if (!v) {
                return bad();
            }
            module.silentAfter = *v;
        } else if (arg == "--flood-after") {
            // With --flood-after 0 the very first request gets the flood.
            const auto v = ParseNumber(value, 0, 1000000000);
            if (!v) {
                return bad();
            }
            module.floodAfter = *v;
        } else if (arg == "--flood-bytes") {
            // At least 1 byte, since an empty reply would mean no reply at all.
            const auto v = ParseNumber(value, 1, 65536);
            if (!v) {
                return bad();
            }
            module.floodBytes = static_cast<int>(*v);
        } else if (arg == "--delay-ms") {
            const auto v = ParseNumber(value, 0, 60000);
            if (!v) {
                return bad();
            }
            options.timing.delayMs = static_cast<int>(*v);
        } else if (arg == "--line-speed") {
            const auto v = ParseNumber(value, 50, 10000000);
            if (!v) {
                return bad();
            }
            options.timing.lineSpeed = *v;
            // Noted separately because the value in timing cannot show whether the user chose it.
            lineSpeedGiven = true;
        } else if (arg == "--late-at") {
            const auto v = ParseNumber(value, 1, 1000000000);
            if (!v) {
                return bad();
            }
            // Each occurrence adds one request number, counted from 1.
            options.timing.lateAt.insert(*v);
        } else if (arg == "--double-at") {
            const auto v = ParseNumber(value, 1, 1000000000);
            if (!v) {
                return bad();
            }
            options.timing.doubleAt.insert(*v);
        } else if (arg == "--late-ms") {
            const auto v = ParseNumber(value, 0, 60000);
            if (!v) {
                return bad();
            }
            lateMs = static_cast<int>(*v);
        }
    }
    // The two must come together: --late-at without --late-ms, or --late-ms without any --late-at,
    // is refused; "--late-at 5 --late-ms 0" is accepted.
    if (options.timing.lateAt.empty() != !lateMs) {
        error = options.timing.lateAt.empty() ? "--late-ms needs --late-at" : "--late-at needs --late-ms";
        return std::nullopt;
    }
    options.timing.lateMs = lateMs.value_or(0);
    if (atOnce && lineSpeedGiven) {
        error = "--at-once and --line-speed exclude each other";
        return std::nullopt;
    }
    // Without a line speed, ReplyTiming adds no line time at all.
    if (atOnce) {
        options.timing.lineSpeed.reset();
    }
    return options;
}

}  // namespace voskar::vm
