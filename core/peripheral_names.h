#pragma once

// The peripheral settings by name, as the command line lists them and as a difference report
// names them ("SwitchPulse3").

#include <string>
#include <utility>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

using NamedValue = std::pair<std::string, std::string>;

// Every setting the peripheral editor shows, decoded, in the editor's order.
std::vector<NamedValue> NamedPeripheralValues(const ImageBytes& image);

// The names of the settings that byte `address` (0..47) holds a part of; none for the bytes the
// tool leaves to the module.
std::vector<std::string> PeripheralNamesOfByte(int address);

}  // namespace voskar
