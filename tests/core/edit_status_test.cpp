// The status line's text through loads, saves, reads and edits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit_status.h"

using voskar::EditStatus;

namespace {

struct Case {
    const char* name;
    std::vector<std::function<void(EditStatus&)>> steps;
    std::string text;
    bool unsaved;
};

const auto Load = [](const char* name) { return [name](EditStatus& s) { s.FileLoaded(name); }; };
const auto Save = [](const char* name) { return [name](EditStatus& s) { s.FileSaved(name); }; };
const auto Read = [](EditStatus& s) { s.ReadFromModule(); };
const auto Edit = [](EditStatus& s) { s.Edited(); };

}  // namespace

TEST(EditStatus, TextFollowsTheConfigurationsOriginAndEdits)
{
    const Case cases[] = {
        {"at start", {}, "", false},
        {"edited before any file", {Edit}, "neuloženo", true},
        {"loaded", {Load("stanice-zapad.txt")}, "stanice-zapad.txt", false},
        {"loaded then edited", {Load("stanice-zapad.txt"), Edit}, "stanice-zapad.txt — neuloženo", true},
        {"edited then saved", {Load("a.txt"), Edit, Save("b.txt")}, "b.txt", false},
        {"edited then loaded", {Edit, Load("a.txt")}, "a.txt", false},
        {"read from the module", {Load("a.txt"), Edit, Read}, "načteno z modulu", false},
        {"read then edited", {Read, Edit, Edit}, "načteno z modulu — neuloženo", true},
    };
    for (const Case& c : cases) {
        EditStatus status;
        for (const auto& step : c.steps) {
            step(status);
        }
        EXPECT_EQ(status.Text(), c.text) << c.name;
        EXPECT_EQ(status.Unsaved(), c.unsaved) << c.name;
    }
}

// What a lenient load said stays beside the file name through edits, and goes once the
// configuration is saved, read, or replaced by a file as the tool writes it.
TEST(EditStatus, LoadNoteStaysUntilTheConfigurationIsSavedOrReplaced)
{
    const std::string note = "Soubor načten s výhradami: chybí 377 z 816 adres";
    const auto loadCut = [&note](EditStatus& s) { s.FileLoaded("cut.txt", note); };
    const struct {
        const char* name;
        std::vector<std::function<void(EditStatus&)>> steps;
        std::string note;
    } cases[] = {
        {"loaded cut short", {loadCut}, note},
        {"then edited", {loadCut, Edit, Edit}, note},
        {"then saved", {loadCut, Edit, Save("whole.txt")}, ""},
        {"then read", {loadCut, Read}, ""},
        {"then a whole file loaded", {loadCut, Load("whole.txt")}, ""},
    };
    for (const auto& c : cases) {
        EditStatus status;
        for (const auto& step : c.steps) {
            step(status);
        }
        EXPECT_EQ(status.LoadNote(), c.note) << c.name;
    }
}

// What is remembered per file (the plan of a configuration) goes by the whole path: two files of
// one name in different folders are two files; a read from the module is no file at all.
TEST(EditStatus, FileKeyIsTheWholePathOfTheFileLoadedOrSavedLast)
{
    EditStatus status;
    status.FileLoaded("stanice.txt");
    status.FileAt("/a/stanice.txt");
    const std::string first = status.FileKey();
    status.FileSaved("stanice.txt");
    status.FileAt("/b/stanice.txt");
    EXPECT_EQ(first, "/a/stanice.txt");
    EXPECT_EQ(status.FileKey(), "/b/stanice.txt");
    EXPECT_EQ(status.FileName(), "stanice.txt");
    status.Edited();
    EXPECT_EQ(status.FileKey(), "/b/stanice.txt");
    status.ReadFromModule();
    EXPECT_EQ(status.FileKey(), "");
    status.FileLoaded("kopie.txt");  // a kept copy names its file only
    EXPECT_EQ(status.FileKey(), "kopie.txt");
}
