#pragma once

// The peripheral settings by name, as the command line lists them and as a difference report
// names them ("SwitchPulse3").

#include <string>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

struct NamedValue {
    std::string Name;
    std::string Value;
    int FirstByte = 0;  // the bytes of the block the setting is stored in
    int LastByte = 0;
};

// Every setting the peripheral editor shows, decoded, in the editor's order.
std::vector<NamedValue> NamedPeripheralValues(const ImageBytes& image);

}  // namespace voskar
