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

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "config_file.h"
#include "engine_fixture.h"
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

}  // namespace
}  // namespace voskar::test
