#pragma once

// The stand-in module's log of every request in words, for a user watching what the tool sends:
// "čtení adresy 100 → 0x04", "zápis adresy 100: 0x04 → potvrzeno", "stav vstupů → SN:...".

#include <string>
#include <vector>

#include "module.h"

namespace voskar::vm {

// One request and the module's answer to it, in words.
std::string DescribeExchange(const Exchange& exchange);

// Keeps a log readable while a poll repeats itself: a line equal to the one before is not
// printed again but counted, and the count is told before the next different line.
class RepeatFolder {
public:
    // The lines to print now for this one (none for a repeat).
    std::vector<std::string> Add(const std::string& line);
    // The count of repeats not yet told, at the end of the log.
    std::vector<std::string> Finish();

private:
    std::string last_;
    long repeats_ = 0;
};

}  // namespace voskar::vm
