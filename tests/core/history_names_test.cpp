// The module history's names: how they are made, which names are the tool's own, and which go
// when there are more than the history keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "history_names.h"

using namespace voskar;

TEST(HistoryNames, StampKindAndNumber)
{
    const HistoryTime at{2024, 5, 3, 14, 5, 9};
    EXPECT_EQ(HistoryFileName(at, HistoryReadKind), "2024-05-03_140509_nacteno.txt");
    EXPECT_EQ(HistoryFileName(at, "ulozeno-cesta5"), "2024-05-03_140509_ulozeno-cesta5.txt");
    EXPECT_EQ(HistoryFileName(at, HistoryDiscardedKind, 2), "2024-05-03_140509_zahozeno_2.txt");
    EXPECT_EQ(HistoryFileName({999, 12, 31, 23, 59, 59}, HistoryVerifiedKind), "0999-12-31_235959_overeno.txt");
}

TEST(HistoryNames, OnlyTheToolsOwnNamesAreRecognised)
{
    for (const char* own :
         {"2024-05-03_140509_nacteno.txt", "2024-05-03_140509_overeno.txt", "2024-05-03_140509_ulozeno.txt",
          "2024-05-03_140509_ulozeno-periferie.txt", "2024-05-03_140509_ulozeno-cesta64.txt",
          "2024-05-03_140509_ulozeno-zmeny.txt", "2024-05-03_140509_nahrazeno.txt", "2024-05-03_140509_zahozeno.txt",
          "2024-05-03_140509_nacteno_2.txt", "2024-05-03_140509_ulozeno-cesta5_12.txt"}) {
        EXPECT_TRUE(IsHistoryFileName(own)) << own;
    }
    for (const char* foreign :
         {"poznamky.txt", "stanice-zapad.txt", "2024-05-03_140509_jine.txt", "2024-05-03_140509_nacteno.TXT",
          "2024-05-03_140509_nacteno.txt.bak", "2024-05-03_1405_nacteno.txt", "2024-05-03-140509_nacteno.txt",
          "x2024-05-03_140509_nacteno.txt", "2024-05-03_140509_nacteno_1.txt", "2024-05-03_140509_nacteno_.txt",
          "2024-05-03_140509_ulozeno-.txt", "2024-05-03_140509_ulozeno-Cesta5.txt",
          "2024-05-03_140509_ulozeno-cesta5x.txt", "2024-05-03_140509_nacteno_1234567.txt", "2024-05-03_140509_.txt",
          ""}) {
        EXPECT_FALSE(IsHistoryFileName(foreign)) << foreign;
    }
}

TEST(HistoryNames, PruningTakesTheOldestOwnNamesAndNoOther)
{
    std::vector<std::string> names;
    // Listed in no particular order; among them two of one second, numbered.
    for (int i = 509; i >= 0; --i) {
        char name[64];
        std::snprintf(name, sizeof name, "%04d-%02d-%02d_120000_overeno.txt", 2023 + i / 28 / 12, 1 + i / 28 % 12,
                      1 + i % 28);
        names.push_back(name);
        names.push_back("poznamka-" + std::to_string(i) + ".txt");
    }
    names.push_back("2023-01-01_120000_overeno_2.txt");
    names.push_back("2023-01-01_120000_overeno_10.txt");
    names.push_back("1999-01-01_000000_cizi.txt");

    const std::vector<std::string> pruned = HistoryNamesToPrune(names, 500);
    // 512 of the tool's own: the 12 oldest go, a second's numbers in their order.
    const std::vector<std::string> expected = {
        "2023-01-01_120000_overeno.txt", "2023-01-01_120000_overeno_2.txt", "2023-01-01_120000_overeno_10.txt",
        "2023-01-02_120000_overeno.txt", "2023-01-03_120000_overeno.txt",   "2023-01-04_120000_overeno.txt",
        "2023-01-05_120000_overeno.txt", "2023-01-06_120000_overeno.txt",   "2023-01-07_120000_overeno.txt",
        "2023-01-08_120000_overeno.txt", "2023-01-09_120000_overeno.txt",   "2023-01-10_120000_overeno.txt",
    };
    EXPECT_EQ(pruned, expected);
    EXPECT_TRUE(HistoryNamesToPrune(names, 512).empty());
    EXPECT_TRUE(HistoryNamesToPrune({"a.txt", "b.txt"}, 0).empty());
}

// A file of a partial store or verify holds the module's bytes only within its scope: such a name
// must not pass for an image of the whole module.
TEST(HistoryNames, PartialFlowsAreToldByTheirNames)
{
    const struct {
        const char* name;
        bool partial;
    } cases[] = {
        {"2024-05-03_140509_ulozeno-cesta5.txt", true},
        {"2024-05-03_140509_ulozeno-cesta64_2.txt", true},
        {"2024-05-03_140509_ulozeno-periferie.txt", true},
        {"2024-05-03_140509_ulozeno-zmeny.txt", true},
        {"2024-05-03_140509_overeno-cesta12.txt", true},
        {"2024-05-03_140509_overeno-periferie_3.txt", true},
        {"2024-05-03_140509_overeno-zmeny.txt", true},
        {"/home/a/.local/share/voskar-cfg/2024-05-03_140509_overeno-zmeny.txt", true},
        {"kopie_ulozeno-cesta5.txt", true},  // renamed, the kind kept
        {"2024-05-03_140509_nacteno.txt", false},
        {"2024-05-03_140509_overeno.txt", false},
        {"2024-05-03_140509_ulozeno.txt", false},
        {"2024-05-03_140509_ulozeno_2.txt", false},
        {"2024-05-03_140509_nahrazeno.txt", false},
        {"2024-05-03_140509_ulozeno-vse.txt", false},
        {"2024-05-03_140509_ulozeno-cesta.txt", false},
        {"2024-05-03_140509_ulozeno-cesta123.txt", false},
        {"2024-05-03_140509_ulozeno-cesta5.pdf", false},
        {"ulozeno-zmeny/stanice.txt", false},
        {"stanice-zapad.txt", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPartialHistoryName(c.name), c.partial) << c.name;
    }
}

// Names that only look like the tool's: a date or time no clock shows, a kind or a scope the tool
// never writes, a number it never gives. Pruning must never take them for its own.
TEST(HistoryNames, LookAlikesWithNoRealTimeOrKnownKindAreForeign)
{
    struct Case {
        const char* name;
        bool own;
    };
    const Case cases[] = {
        {"2019-13-45_999999_nacteno.txt", false},
        {"2019-00-10_120000_nacteno.txt", false},
        {"2019-01-00_120000_nacteno.txt", false},
        {"2019-04-31_120000_nacteno.txt", false},
        {"2019-02-29_120000_nacteno.txt", false},
        {"2020-02-29_120000_nacteno.txt", true},
        {"1900-02-29_120000_nacteno.txt", false},
        {"2000-02-29_120000_nacteno.txt", true},
        {"0000-01-01_120000_nacteno.txt", false},
        {"2019-01-01_240000_nacteno.txt", false},
        {"2019-01-01_236000_nacteno.txt", false},
        {"2019-01-01_235960_nacteno.txt", false},
        {"2019-12-31_235959_nacteno.txt", true},
        {"2019-01-01_120000_ulozeno-moje.txt", false},
        {"2019-01-01_120000_ulozeno-periferiex.txt", false},
        {"2019-01-01_120000_ulozeno-cesta.txt", false},
        {"2019-01-01_120000_ulozeno-cesta0.txt", false},
        {"2019-01-01_120000_ulozeno-cesta05.txt", false},
        {"2019-01-01_120000_ulozeno-cesta65.txt", false},
        {"2019-01-01_120000_ulozeno-cesta1.txt", true},
        {"2019-01-01_120000_nacteno-periferie.txt", false},
        {"2019-01-01_120000_zahozeno-cesta5.txt", false},
        {"2019-01-01_120000_nacteno_02.txt", false},
        {"2019-01-01_120000_nacteno_1001.txt", false},
        {"2019-01-01_120000_nacteno_1000.txt", true},
        // The verify of a store smaller than everything is named by its scope, as the store is.
        {"2019-01-01_120000_overeno-periferie.txt", true},
        {"2019-01-01_120000_overeno-cesta64.txt", true},
        {"2019-01-01_120000_overeno-zmeny_3.txt", true},
        {"2019-01-01_120000_overeno-moje.txt", false},
        {"2019-01-01_120000_overeno-cesta65.txt", false},
    };
    std::vector<std::string> names;
    std::vector<std::string> own;
    for (const Case& c : cases) {
        EXPECT_EQ(IsHistoryFileName(c.name), c.own) << c.name;
        names.push_back(c.name);
        if (c.own) {
            own.push_back(c.name);
        }
    }
    // Keeping none prunes exactly the tool's own, whatever else looks like them.
    std::vector<std::string> pruned = HistoryNamesToPrune(names, 0);
    std::sort(pruned.begin(), pruned.end());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(pruned, own);
}
