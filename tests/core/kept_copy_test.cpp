// The copy of unsaved edits: it keeps the image and where it came from, loads as an ordinary
// configuration file, and nothing but a whole copy as written is taken back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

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
    // A name that breaks lines comes back as one line.
    for (const auto& [origin, kept] : std::initializer_list<std::pair<CopyOrigin, CopyOrigin>>{
             {CopyOrigin{}, CopyOrigin{}},
             {CopyOrigin{true, ""}, CopyOrigin{true, ""}},
             {CopyOrigin{false, "stanice-zapad.txt"}, CopyOrigin{false, "stanice-zapad.txt"}},
             {CopyOrigin{false, "nádraží 2 %20 (kopie).txt"}, CopyOrigin{false, "nádraží 2 %20 (kopie).txt"}},
             {CopyOrigin{false, std::string("a\r\n*\r\nb\0c", 9)}, CopyOrigin{false, "a??*??b?c"}}}) {
        const std::string text = FormatKeptCopy(Patterned(), origin);
        const std::optional<KeptCopy> copy = ParseKeptCopy(text);
        ASSERT_TRUE(copy) << origin.FileName;
        EXPECT_EQ(copy->Image, Patterned());
        EXPECT_EQ(copy->Origin, kept);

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

// A copy whose origin line names thousands of line breaks (written by hand, or by anything but
// this tool) still comes back whole, its name one line cut to a sane length.
TEST(KeptCopy, TheOriginIsOneLineOfSaneLength)
{
    const std::string plain = FormatKeptCopy(Patterned(), {false, "x.txt"});
    const auto withOriginLine = [&](const std::string& escaped) {
        std::string text = plain;
        text.replace(text.find("Soubor:x.txt"), 12, "Soubor:" + escaped);
        return text;
    };
    const auto repeat = [](std::string_view part, int times) {
        std::string whole;
        for (int i = 0; i < times; ++i) {
            whole += part;
        }
        return whole;
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string breaks = repeat("a%0A", 3000);
    struct Case {
        const char* what;
        std::string escaped;
        std::string name;  // what comes out
    };
    const Case cases[] = {
        {"line breaks", breaks, repeat("a?", 126) + ellipsis},
        {"unicode line and paragraph separators", "a%E2%80%A8b%E2%80%A9c%C2%85d.txt", "a?b?c?d.txt"},
        {"a tab and a delete", "a%09b%7Fc", "a?b?c"},
        // "ž" is two bytes: the cut falls within one and goes back to its start.
        {"long, cut within a character", "x" + repeat("%C5%BE", 200), "x" + repeat("\xC5\xBE", 125) + ellipsis},
        {"as long as a name can be", std::string(255, 'n'), std::string(255, 'n')},
        {"one byte more", std::string(256, 'n'), std::string(252, 'n') + ellipsis},
    };
    for (const Case& c : cases) {
        const std::optional<KeptCopy> copy = ParseKeptCopy(withOriginLine(c.escaped));
        ASSERT_TRUE(copy) << c.what;
        EXPECT_EQ(copy->Origin.FileName, c.name) << c.what;
        EXPECT_LE(copy->Origin.FileName.size(), OriginNameLimit) << c.what;
    }
    // Written again, the copy says the same one line.
    const std::optional<KeptCopy> wrecked = ParseKeptCopy(withOriginLine(breaks));
    ASSERT_TRUE(wrecked);
    const std::string again = FormatKeptCopy(Patterned(), wrecked->Origin);
    EXPECT_EQ(again.find("%0A"), std::string::npos);
    EXPECT_EQ(ParseKeptCopy(again)->Origin, wrecked->Origin);
}
