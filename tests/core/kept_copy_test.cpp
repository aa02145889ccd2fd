// The copy of unsaved edits: it keeps the image and where it came from, loads as an ordinary
// configuration file, and nothing but a whole copy as written is taken back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "config_file.h"
#include "kept_copy.h"

using namespace voskar;

namespace {

ImageBytes Patterned()
{
    ImageBytes image{};
    for (int address = 0; address < ConfigSize; ++address) {
        image[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(address * 29 + 3);
    }
    return image;
}

}  // namespace

TEST(KeptCopy, KeepsTheImageAndWhereItCameFrom)
{
    for (const CopyOrigin& origin :
         {CopyOrigin{}, CopyOrigin{true, ""}, CopyOrigin{false, "stanice-zapad.txt"},
          CopyOrigin{false, "nádraží 2 %20 (kopie).txt"}, CopyOrigin{false, std::string("a\r\n*\r\nb\0c", 9)}}) {
        const std::string text = FormatKeptCopy(Patterned(), origin);
        const std::optional<KeptCopy> copy = ParseKeptCopy(text);
        ASSERT_TRUE(copy) << origin.FileName;
        EXPECT_EQ(copy->Image, Patterned());
        EXPECT_EQ(copy->Origin, origin);

        // And loads as any configuration file does.
        std::istringstream in(text);
        ConfigData config;
        EXPECT_EQ(LoadConfigStream(in, "copy", config).status, LoadStatus::Loaded);
        EXPECT_EQ(config.ModuleImage(), Patterned());
    }
}

TEST(KeptCopy, AnythingButAWholeCopyIsRefused)
{
    const std::string whole = FormatKeptCopy(Patterned(), {false, "a.txt"});
    std::string changedValue = whole;
    changedValue.replace(changedValue.find("0001:"), 7, "0001:0");
    std::string lowerCase = whole;
    lowerCase.replace(lowerCase.find("000A:"), 5, "000a:");
    std::string legacy = whole;
    legacy.replace(0, 4, "K2.0");
    std::string badName = whole;
    badName.replace(badName.find("Soubor:a.txt"), 12, "Soubor:%G1");
    for (const auto& [what, text] : std::initializer_list<std::pair<const char*, std::string>>{
             {"empty", ""},
             {"cut at 4000 bytes", whole.substr(0, 4000)},
             {"last line cut", whole.substr(0, whole.size() - 3)},
             {"line added", whole + "0000:00\r\n"},
             {"value changed in form", changedValue},
             {"lower-case address", lowerCase},
             {"old version", legacy},
             {"name not escaped as written", badName},
             {"LF line ends", [&] {
                  std::string lf;
                  for (char c : whole) {
                      if (c != '\r') {
                          lf += c;
                      }
                  }
                  return lf;
              }()},
             {"junk", "\x7f" "ELF junk"}}) {
        EXPECT_FALSE(ParseKeptCopy(text)) << what;
    }
}
