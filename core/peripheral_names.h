#pragma once

// The one table of the peripheral settings: each by its machine name ("SwitchPulse3=7", as the
// command line lists them) and as the peripheral dialog shows it, in Czech, under its heading.

#include <string>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

struct NamedValue {
    std::string Name;   // machine-readable, for Name=value lines
    std::string Value;  // the decoded number, or masks in hex
    int FirstByte = 0;  // the bytes of the block the setting is stored in
    int LastByte = 0;
    std::string Group;  // the heading the setting stands under ("Přestavníky")
    std::string Label;  // the setting in the dialog's words ("přestavník 3, typ")
    std::string Shown;  // the value as the dialog shows it ("pulsní, 0.3sec", "5", "ano")
};

// Every setting the peripheral editor shows, decoded, grouped by heading in a fixed order.
std::vector<NamedValue> NamedPeripheralValues(const ImageBytes& image);

}  // namespace voskar
