#pragma once

// The stand-in module's command line.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "module.h"
#include "reply_timing.h"

namespace voskar::vm {

struct Options {
    ModuleSettings module;
    std::optional<std::string> linkPath;
    std::optional<std::string> loadFile;
    std::optional<std::string> saveFile;
    std::optional<std::string> recordFile;
    ReplyTimingSettings timing;
    bool verbose = false;
    bool logRequests = false;  // every request in words on stderr
    bool demo = false;
    bool help = false;
    bool version = false;  // print the program's version
};

// Parses the command line (without the program name). On a mistake returns nothing and says why
// in error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

void PrintHelp(std::ostream& out);

// A number in decimal (leading zeros allowed: "010" is ten) or with 0x in hexadecimal, within
// [low, high].
std::optional<long> ParseNumber(const std::string& text, long low, long high);

}  // namespace voskar::vm
