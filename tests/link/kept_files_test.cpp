// The files the tool keeps: what each completed flow keeps in the module history and under which
// name, that a failed or cancelled flow keeps nothing, numbering within one second, the 500-file
// limit among foreign files, a folder that cannot be made, and the locks that keep two windows
// off each other's copy.

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "config_file.h"
#include "engine_fixture.h"
#include "history_names.h"
#include "module_history.h"
#include "unsaved_copy.h"

namespace voskar::test {
namespace {

QByteArray Text(const ImageBytes& image)
{
    return QByteArray::fromStdString(FormatConfigText(image));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// ---- What each flow keeps ------------------------------------------------------------------------

// What the kept file holds: the module's memory, the configuration as the flow started, or that
// with the module's memory over the range that the store before wrote (all but address 0).
enum class Content { Nothing, ModuleMemory, ImageAtStart, ModuleOverTheStoredRange };

struct FlowCase {
    std::string name;
    std::function<bool(TransferEngine&)> start;
    std::string kind;  // the name's kind; empty when nothing is kept
    Content content;
    // Before the flow: nothing, a store of everything (for the verify of a store), a silent module.
    std::string before;
    int cancelAfterTicks = 0;
    friend void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }
};

class FlowKeeps : public EngineTest, public ::testing::WithParamInterface<FlowCase> {
protected:
    QTemporaryDir dir;
    ModuleHistory history{dir.filePath(QStringLiteral("historie"))};
};

TEST_P(FlowKeeps, ItsImageUnderItsKindOnlyWhenItCompletes)
{
    const FlowCase& c = GetParam();
    module.memory = Pattern<1024>(5);
    config.SetImage(Pattern<ImageSize>(9));
    if (c.before == "store") {
        ASSERT_EQ(engine.StartStore(StoreScopeValue::All, 1), StoreStart::Started);
        RunToIdle();
        config.SetImage(Pattern<ImageSize>(9));
        module.memory[300] ^= 0xFF;  // the verify of the store finds the module's own byte
    } else if (c.before == "silent") {
        module.script = [](const Bytes&) { return std::optional<Reply>(); };
    }
    listener.flowsEnded.clear();
    const ImageBytes atStart = config.ModuleImage();

    ASSERT_TRUE(c.start(engine));
    config.SetImageByte(100, 0xEE);  // an edit while the flow runs
    if (c.cancelAfterTicks > 0) {
        Ticks(c.cancelAfterTicks);
        engine.CancelTransfer();
    }
    RunToIdle();
    // As the window and voskar-cli do when the engine reports the end.
    for (const auto& [flow, succeeded] : listener.flowsEnded) {
        if (const std::optional<FlowImage> kept = succeeded ? CompletedFlowImage(flow, engine, config) : std::nullopt) {
            ASSERT_FALSE(history.Keep(kept->Kind, kept->Image).isEmpty());
        }
    }

    const QStringList names = QDir(history.Folder()).entryList(QDir::Files);
    if (c.content == Content::Nothing) {
        EXPECT_TRUE(names.isEmpty()) << names.join(' ').toStdString();
        return;
    }
    ASSERT_EQ(names.size(), 1) << names.join(' ').toStdString();
    const QRegularExpression name(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}_%1\\.txt$")
                                      .arg(QRegularExpression::escape(QString::fromStdString(c.kind))));
    EXPECT_TRUE(name.match(names[0]).hasMatch()) << names[0].toStdString();
    ImageBytes expected = atStart;
    if (c.content == Content::ModuleMemory) {
        std::copy_n(module.memory.begin(), ConfigSize, expected.begin());
    } else if (c.content == Content::ModuleOverTheStoredRange) {
        std::copy_n(module.memory.begin() + 1, ConfigSize - 1, expected.begin() + 1);
        EXPECT_NE(expected[300], atStart[300]);
    }
    EXPECT_EQ(ReadAll(QDir(history.Folder()).filePath(names[0])), Text(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Flows, FlowKeeps,
    ::testing::Values(
        FlowCase{"read", [](TransferEngine& e) { return e.StartRead(); }, "nacteno", Content::ModuleMemory, ""},
        FlowCase{"verify", [](TransferEngine& e) { return e.StartVerify(); }, "overeno", Content::ModuleMemory, ""},
        FlowCase{"store_all",
                 [](TransferEngine& e) { return e.StartStore(StoreScopeValue::All, 1) == StoreStart::Started; },
                 "ulozeno", Content::ImageAtStart, ""},
        FlowCase{"store_peripherals",
                 [](TransferEngine& e) { return e.StartStore(StoreScopeValue::Peripherals, 1) == StoreStart::Started; },
                 "ulozeno-periferie", Content::ImageAtStart, ""},
        FlowCase{"store_route_5",
                 [](TransferEngine& e) { return e.StartStore(StoreScopeValue::Route, 5) == StoreStart::Started; },
                 "ulozeno-cesta5", Content::ImageAtStart, ""},
        FlowCase{"verify_of_a_store", [](TransferEngine& e) { return e.StartVerifyStored(); }, "overeno",
                 Content::ModuleOverTheStoredRange, "store"},
        FlowCase{"identify", [](TransferEngine& e) { return e.StartIdentify(); }, "", Content::Nothing, ""},
        FlowCase{"failed_read", [](TransferEngine& e) { return e.StartRead(); }, "", Content::Nothing, "silent"},
        FlowCase{"failed_verify", [](TransferEngine& e) { return e.StartVerify(); }, "", Content::Nothing, "silent"},
        FlowCase{"failed_store",
                 [](TransferEngine& e) { return e.StartStore(StoreScopeValue::All, 1) == StoreStart::Started; }, "",
                 Content::Nothing, "silent"},
        FlowCase{"cancelled_read", [](TransferEngine& e) { return e.StartRead(); }, "", Content::Nothing, "", 40},
        FlowCase{"cancelled_store",
                 [](TransferEngine& e) { return e.StartStore(StoreScopeValue::All, 1) == StoreStart::Started; }, "",
                 Content::Nothing, "", 40}),
    [](const auto& info) { return info.param.name; });

// The verify of a store reads back only what that store wrote: a store smaller than everything
// names its verify by its scope, as it names itself, so that nobody takes the file for a whole
// image. A verify of the whole module after such a store is a whole image again.
struct VerifyOfStoreCase {
    std::string name;
    StoreScopeValue scope;
    int route;
    bool verifyStored;  // the verify of the store, or a verify of the whole module after it
    std::string kind;
    friend void PrintTo(const VerifyOfStoreCase& c, std::ostream* os) { *os << c.name; }
};

class VerifyOfStoreKeeps : public EngineTest, public ::testing::WithParamInterface<VerifyOfStoreCase> {};

TEST_P(VerifyOfStoreKeeps, ItsImageUnderItsScope)
{
    const VerifyOfStoreCase& c = GetParam();
    module.memory = Pattern<1024>(5);
    config.SetImage(Pattern<ImageSize>(9));
    if (c.scope == StoreScopeValue::Changes) {
        ASSERT_TRUE(engine.StartRead());  // the module must be known for a store of changes
        RunToIdle();
        config.SetImageByte(200, 0x42);
    }
    ASSERT_EQ(engine.StartStore(c.scope, c.route), StoreStart::Started);
    RunToIdle();
    ASSERT_TRUE(c.verifyStored ? engine.StartVerifyStored() : engine.StartVerify());
    listener.flowsEnded.clear();
    RunToIdle();
    ASSERT_EQ(listener.flowsEnded, (std::vector<std::pair<Flow, bool>>{{Flow::Verify, true}}));
    const std::optional<FlowImage> kept = CompletedFlowImage(Flow::Verify, engine, config);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Kind, c.kind);
    EXPECT_TRUE(IsHistoryFileName(HistoryFileName({2024, 5, 3, 14, 5, 12}, kept->Kind)));
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, VerifyOfStoreKeeps,
    ::testing::Values(VerifyOfStoreCase{"all", StoreScopeValue::All, 1, true, "overeno"},
                      VerifyOfStoreCase{"peripherals", StoreScopeValue::Peripherals, 1, true, "overeno-periferie"},
                      VerifyOfStoreCase{"route_5", StoreScopeValue::Route, 5, true, "overeno-cesta5"},
                      VerifyOfStoreCase{"route_64", StoreScopeValue::Route, 64, true, "overeno-cesta64"},
                      VerifyOfStoreCase{"changes", StoreScopeValue::Changes, 1, true, "overeno-zmeny"},
                      VerifyOfStoreCase{"whole_after_route_5", StoreScopeValue::Route, 5, false, "overeno"},
                      VerifyOfStoreCase{"whole_after_changes", StoreScopeValue::Changes, 1, false, "overeno"}),
    [](const auto& info) { return info.param.name; });

// ---- The history's files -------------------------------------------------------------------------

class HistoryFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("historie"));
    ModuleHistory history{folder};
};

TEST_F(HistoryFolder, TwoOfOneKindInOneSecondGetTheirOwnNames)
{
    const QDateTime at(QDate(2024, 5, 3), QTime(14, 5, 12));
    const QString first = history.Keep("nacteno", Pattern<ImageSize>(1), at);
    const QString second = history.Keep("nacteno", Pattern<ImageSize>(2), at);
    const QString other = history.Keep("overeno", Pattern<ImageSize>(3), at);
    EXPECT_EQ(QFileInfo(first).fileName(), "2024-05-03_140512_nacteno.txt");
    EXPECT_EQ(QFileInfo(second).fileName(), "2024-05-03_140512_nacteno_2.txt");
    EXPECT_EQ(QFileInfo(other).fileName(), "2024-05-03_140512_overeno.txt");
    EXPECT_EQ(ReadAll(first), Text(Pattern<ImageSize>(1)));
    EXPECT_EQ(ReadAll(second), Text(Pattern<ImageSize>(2)));
}

TEST_F(HistoryFolder, KeepsTheNewest500OfItsOwnAndNoForeignFileCounts)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir dirOf(folder);
    const QDateTime oldest(QDate(2020, 1, 1), QTime(0, 0, 0));
    for (int i = 0; i < 505; ++i) {
        Touch(dirOf.filePath(oldest.addSecs(i).toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + "_nacteno.txt"));
    }
    QStringList foreign;
    for (int i = 0; i < 2000; ++i) {
        foreign << QStringLiteral("poznamka-%1.txt").arg(i);
    }
    // Near misses of the tool's names, older than all of its own.
    foreign << "2019-01-01_000000_cizi.txt"
            << "2019-01-01_000000_nacteno.txt.bak"
            << "2019-01-01_0000_nacteno.txt"
            << "2019-01-01_000000_nacteno_1.txt"
            << "README";
    for (const QString& name : foreign) {
        Touch(dirOf.filePath(name));
    }

    ASSERT_FALSE(history.Keep("ulozeno", Pattern<ImageSize>(4), QDateTime(QDate(2024, 1, 1), QTime(8, 0))).isEmpty());

    QStringList own = dirOf.entryList(QDir::Files, QDir::Name);
    for (const QString& name : foreign) {
        EXPECT_TRUE(QFileInfo::exists(dirOf.filePath(name))) << name.toStdString();
        own.removeAll(name);
    }
    ASSERT_EQ(own.size(), 500);
    // The six oldest went; the newest stays.
    EXPECT_EQ(own.first(), oldest.addSecs(6).toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + "_nacteno.txt");
    EXPECT_EQ(own.last(), "2024-01-01_080000_ulozeno.txt");
}

TEST_F(HistoryFolder, AFolderThatCannotBeMadeKeepsNothing)
{
    Touch(dir.filePath(QStringLiteral("soubor")));
    const ModuleHistory blocked(dir.filePath(QStringLiteral("soubor/historie")));
    EXPECT_TRUE(blocked.Keep("nacteno", Pattern<ImageSize>(1)).isEmpty());
}

#ifndef _WIN32
// What may be found at the name a history file is about to take, planted by whoever may write the
// folder: never followed, never written through; the file takes the next number.
struct PlantedHistoryCase {
    std::string name;
    std::function<void(const QString& at, const QString& outside)> plant;
    friend void PrintTo(const PlantedHistoryCase& c, std::ostream* os) { *os << c.name; }
};

class PlantedAtAHistoryName : public ::testing::TestWithParam<PlantedHistoryCase> {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("historie"));
    QString outside = dir.filePath(QStringLiteral("outside.txt"));
};

TEST_P(PlantedAtAHistoryName, IsNeverFollowedAndTheFileTakesTheNextNumber)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    const QDateTime at(QDate(2024, 5, 3), QTime(14, 5, 12));
    const QString name = QDir(folder).filePath(QStringLiteral("2024-05-03_140512_overeno.txt"));
    GetParam().plant(name, outside);

    const QString kept = ModuleHistory(folder).Keep("overeno", Pattern<ImageSize>(1), at);
    EXPECT_EQ(QFileInfo(kept).fileName(), "2024-05-03_140512_overeno_2.txt");
    EXPECT_EQ(ReadAll(kept), Text(Pattern<ImageSize>(1)));
    EXPECT_EQ(ReadAll(outside), "the user's own");
    EXPECT_FALSE(QFileInfo::exists(outside + ".new"));
    EXPECT_TRUE(QFileInfo(name).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedAtAHistoryName,
                         ::testing::Values(PlantedHistoryCase{"to_a_file_outside",
                                                              [](const QString& at, const QString& outside) {
                                                                  ASSERT_TRUE(QFile::link(outside, at));
                                                              }},
                                           PlantedHistoryCase{"to_nothing",
                                                              [](const QString& at, const QString& outside) {
                                                                  ASSERT_TRUE(QFile::link(outside + ".new", at));
                                                              }}),
                         [](const auto& info) { return info.param.name; });

// A link renamed in over a history file's name just after the name was taken: the file is written
// through what was made, never by its name again, so the link's target stays as it was however
// the two meet.
TEST(HistoryRace, ALinkRenamedInOverATakenNameIsNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("historie"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string outside = dir.filePath(QStringLiteral("outside.txt")).toStdString();
    {
        QFile file(QString::fromStdString(outside));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    const QDateTime first(QDate(2024, 5, 3), QTime(14, 5, 12));
    constexpr int Rounds = 50;
    std::vector<std::string> names;
    for (int i = 0; i < Rounds; ++i) {
        const QDateTime at = first.addSecs(i);
        names.push_back(QDir(folder)
                            .filePath(QString::fromStdString(
                                HistoryFileName({at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                                                 at.time().minute(), at.time().second()},
                                                "overeno")))
                            .toStdString());
    }
    const std::string planted = dir.filePath(QStringLiteral("planted")).toStdString();

    // Waits for the name of this round to appear as the file just made, and renames a link over it.
    std::atomic<int> round{-1};
    std::thread planter([&] {
        for (int seen = -1; seen < Rounds;) {
            const int now = round.load();
            if (now >= Rounds) {
                break;
            }
            struct stat status {};
            if (now > seen && ::lstat(names[static_cast<std::size_t>(now)].c_str(), &status) == 0 &&
                S_ISREG(status.st_mode)) {
                ::unlink(planted.c_str());
                if (::symlink(outside.c_str(), planted.c_str()) == 0) {
                    ::rename(planted.c_str(), names[static_cast<std::size_t>(now)].c_str());
                }
                seen = now;
            }
        }
    });
    const ModuleHistory history(folder);
    for (int i = 0; i < Rounds; ++i) {
        round = i;
        history.Keep("overeno", Pattern<ImageSize>(i), first.addSecs(i));
    }
    round = Rounds;
    planter.join();
    EXPECT_EQ(ReadAll(QString::fromStdString(outside)), "the user's own");
}
#endif

// ---- The places of the unsaved copy ----------------------------------------------------------------

class CopyPlaces : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("stav"));

    QString Place(const QString& name) const { return QDir(folder).filePath(name); }
    void LeaveCopy(const QString& name)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(Place(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(FormatKeptCopy(Pattern<ImageSize>(1), {true, ""})));
    }
    // A file of the user's own beside the folder, for a link planted there to name.
    QString Outside(const QByteArray& content)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = dir.filePath(QStringLiteral("outside.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // A lock file as a window whose process id is pid would have left it, written age ago.
    void LeaveLock(const QString& name, qint64 pid, int ageSeconds)
    {
        QLockFile probe(Place(QStringLiteral("probe.lock")));
        ASSERT_TRUE(probe.tryLock(0));
        QByteArray content = ReadAll(Place(QStringLiteral("probe.lock")));
        probe.unlock();
        content = QByteArray::number(pid) + content.mid(content.indexOf('\n'));
        QFile lock(Place(name));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        ASSERT_TRUE(
            lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
};

TEST_F(CopyPlaces, ARunningWindowsPlaceIsNeverTaken)
{
    LeaveCopy(QStringLiteral("neulozeno.txt"));
    std::unique_ptr<UnsavedCopySlot> offered = UnsavedCopySlot::Take(folder, true);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->Path(), Place(QStringLiteral("neulozeno.txt")));
    EXPECT_FALSE(UnsavedCopySlot::Take(folder, true)) << "the only copy is held";
    std::unique_ptr<UnsavedCopySlot> own = UnsavedCopySlot::Take(folder, false);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Path(), Place(QStringLiteral("neulozeno-2.txt")));
    EXPECT_EQ(UnsavedCopySlot::Take(folder, false)->Path(), Place(QStringLiteral("neulozeno-3.txt")));

    offered.reset();
    std::unique_ptr<UnsavedCopySlot> again = UnsavedCopySlot::Take(folder, true);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->Read());
    EXPECT_EQ(Text(again->Read()->Copy.Image), Text(Pattern<ImageSize>(1)));
}

#ifndef _WIN32
// A window runs for days: its lock never grows stale with age, only with the end of its process.
TEST_F(CopyPlaces, AnOldLockOfARunningWindowHoldsAndThatOfAnEndedOneDoesNot)
{
    LeaveCopy(QStringLiteral("neulozeno.txt"));
    LeaveLock(QStringLiteral("neulozeno.lock"), QCoreApplication::applicationPid(), 24 * 3600);
    EXPECT_FALSE(UnsavedCopySlot::Take(folder, true));

    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    LeaveLock(QStringLiteral("neulozeno.lock"), ended, 1);
    const std::unique_ptr<UnsavedCopySlot> taken = UnsavedCopySlot::Take(folder, true);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Path(), Place(QStringLiteral("neulozeno.txt")));
}
#endif

#ifndef _WIN32
// A link put at the copy's name after the window took its place, or at its lock's name: the copy
// replaces the link, the lock is taken in a file of its own, and the file the link names stays as
// it was.
TEST_F(CopyPlaces, ALinkAtTheCopysNameIsReplacedNeverWrittenThrough)
{
    const QString outside = Outside("the user's own");
    const std::unique_ptr<UnsavedCopySlot> own = UnsavedCopySlot::Take(folder, false);
    ASSERT_TRUE(own);
    for (const QString& target : {outside, outside + QStringLiteral(".new")}) {
        ASSERT_TRUE(QFile::link(target, own->Path()));  // before the first copy and after one
        ASSERT_TRUE(own->Write(Pattern<ImageSize>(3), {false, "a.txt"}));
        EXPECT_FALSE(QFileInfo(own->Path()).isSymLink());
        ASSERT_TRUE(own->Read());
        EXPECT_EQ(Text(own->Read()->Copy.Image), Text(Pattern<ImageSize>(3)));
        QFile::remove(own->Path());
    }
    EXPECT_EQ(ReadAll(outside), "the user's own");
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral(".new")));
}

TEST_F(CopyPlaces, ALinkAtALocksNameIsNoLockAndIsNeverFollowed)
{
    const QString outside = Outside("the user's own");
    ASSERT_TRUE(QFile::link(outside, Place(QStringLiteral("neulozeno.lock"))));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral(".new"), Place(QStringLiteral("neulozeno-2.lock"))));

    const std::unique_ptr<UnsavedCopySlot> first = UnsavedCopySlot::Take(folder, false);
    const std::unique_ptr<UnsavedCopySlot> second = UnsavedCopySlot::Take(folder, false);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->Path(), Place(QStringLiteral("neulozeno.txt")));
    EXPECT_EQ(second->Path(), Place(QStringLiteral("neulozeno-2.txt")));
    for (const QString& lock : {QStringLiteral("neulozeno.lock"), QStringLiteral("neulozeno-2.lock")}) {
        EXPECT_FALSE(QFileInfo(Place(lock)).isSymLink()) << lock.toStdString();
    }
    EXPECT_EQ(ReadAll(outside), "the user's own");
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral(".new")));
}

// A link left at a copy's name when the window starts is no copy: it is neither read nor offered,
// and it goes, so that the place takes this window's copy; what it names stays.
TEST_F(CopyPlaces, ALinkFoundAtACopysNameAtTheStartIsNoCopy)
{
    const QString outside = Outside(QByteArray::fromStdString(FormatKeptCopy(Pattern<ImageSize>(1), {true, ""})));
    ASSERT_TRUE(QFile::link(outside, Place(QStringLiteral("neulozeno.txt"))));
    const QByteArray before = ReadAll(outside);

    std::unique_ptr<UnsavedCopySlot> found = UnsavedCopySlot::Take(folder, true);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->Read());
    EXPECT_TRUE(found->SetAside());
    found.reset();
    EXPECT_FALSE(QFileInfo(Place(QStringLiteral("neulozeno.txt"))).isSymLink());
    const std::unique_ptr<UnsavedCopySlot> own = UnsavedCopySlot::Take(folder, false);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Path(), Place(QStringLiteral("neulozeno.txt")));
    ASSERT_TRUE(own->Write(Pattern<ImageSize>(2), {}));
    EXPECT_EQ(ReadAll(outside), before);
}
#endif

}  // namespace
}  // namespace voskar::test
