#pragma once

// The commands the stand-in module takes on its standard input while it runs, so that a user or
// a test can change what it reports without starting it again, and the demo train that changes
// the inputs by itself.

#include <cstddef>
#include <string>
#include <vector>

#include "module.h"

namespace voskar::vm {

struct ConsoleOutcome {
    bool ok = false;
    std::string text;  // the new state after a command, why a line was refused; empty: say nothing
};

// One line: inputs S BL BH T, press/release TLn, set/clear SNn|DETn, partner A B SPEED.
// A refused line changes nothing.
ConsoleOutcome ApplyConsoleLine(const std::string& line, ModuleSettings& settings);

// "SN:10100000 TL:1000000000000001 DET:11111111": bit n-1 shown at position n.
std::string InputsText(const ModuleSettings& settings);

// Cuts standard input into lines. A line too long to be a command is refused as a whole.
class LineSplitter {
public:
    static constexpr std::size_t MaxLine = 200;

    struct Line {
        std::string text;
        bool tooLong = false;
    };

    std::vector<Line> Feed(const char* data, std::size_t size);
    // What is left when the input ends without a final newline.
    std::vector<Line> Finish();

private:
    std::string partial_;
    bool overflow_ = false;
};

// A train passing by itself: SN1, DET1, SN2, DET2, ... SN8, DET8, and round again. Each step
// clears the input of the step before and sets its own.
class DemoTrain {
public:
    static constexpr int StepMs = 1000;

    void Step(ModuleSettings& settings);
    std::string Where() const;  // "SN1", "DET1", ...; empty before the first step

private:
    int phase_ = -1;  // even 2k: SN(k+1), odd 2k+1: DET(k+1)
};

}  // namespace voskar::vm
