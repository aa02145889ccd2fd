// The configuration reader on any bytes. A load that fails changes nothing; a load that succeeds
// gives an image which, saved and loaded again, comes back with the same bytes and routes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "config_file.h"

namespace {

using voskar::ConfigData;
using voskar::ConfigSize;
using voskar::LoadStatus;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Not all zero, so that a load which wrongly kept or wrongly changed a byte shows.
ConfigData StartingConfig()
{
    voskar::ImageBytes image{};
    for (std::size_t a = 0; a < image.size(); ++a) {
        image[a] = static_cast<std::uint8_t>(a * 37 + 11);
    }
    ConfigData config;
    config.SetImage(image);
    return config;
}

voskar::LoadOutcome Load(const std::string& text, ConfigData& config)
{
    std::istringstream in(text);
    return voskar::LoadConfigStream(in, "fuzz.txt", config);
}

bool SameConfiguration(const ConfigData& a, const ConfigData& b)
{
    for (int address = 0; address < ConfigSize; ++address) {
        if (a.ModuleImage()[static_cast<std::size_t>(address)] != b.ModuleImage()[static_cast<std::size_t>(address)]) {
            return false;
        }
    }
    return a.Routes() == b.Routes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ConfigData start = StartingConfig();
    const std::string text(reinterpret_cast<const char*>(data), size);

    ConfigData config = start;
    const voskar::LoadOutcome outcome = Load(text, config);
    if (outcome.status != LoadStatus::Loaded) {
        Require(config.ModuleImage() == start.ModuleImage(), "a failed load changed the image");
        Require(config.Routes() == start.Routes(), "a failed load changed the routes");
        Require(outcome.status == LoadStatus::NoData || !outcome.message.empty(), "a refusal without its message");
        return 0;
    }
    Require(outcome.message.empty(), "a load that succeeded carries a message");

    // The saved text covers every configuration byte, so it loads the same onto any image.
    const std::string saved = voskar::FormatConfigText(config.ModuleImage());
    ConfigData reloaded;
    const voskar::LoadOutcome again = Load(saved, reloaded);
    Require(again.status == LoadStatus::Loaded, "a saved file does not load");
    Require(again.version == voskar::FileVersion::Current, "a saved file is not of the current version");
    Require(!again.report.Lenient(), "a saved file loads with a warning");
    Require(SameConfiguration(config, reloaded), "save and load changed the image or the routes");
    Require(voskar::FormatConfigText(reloaded.ModuleImage()) == saved, "a second save wrote another text");
    return 0;
}
