// The work the window keeps: the copy of unsaved edits (written after each kind of edit, gone
// after a save, offered back at the next start, restored or thrown away through the status line's
// buttons, never shared between two windows, set aside when it cannot be used), the module history
// of dropped configurations and of completed flows, the history's menu item, and folders that
// cannot be written.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "config_file.h"
#include "edit_keeper.h"
#include "history_names.h"
#include "kept_copy.h"
#include "module_history.h"
#include "ui_test_support.h"
#include "unsaved_copy.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Folders that outlive one window, so that a second window or the next start shares them.
struct Home {
    QTemporaryDir Dir;
    KeptFolders Folders{Dir.filePath(QStringLiteral("state")), Dir.filePath(QStringLiteral("historie"))};

    QString File(const QString& name) const { return Dir.filePath(name); }
};

TRouteDef Route(int from, int to)
{
    TRouteDef route;
    route.ButtonFrom = from;
    route.ButtonTo = to;
    route.TrainEnabled = true;
    route.Signal1 = from;
    route.Signal1Code = 1;
    return route;
}

// "stanice.txt" with routes 1..3.
QString SampleFile(const Home& home)
{
    ConfigData config;
    for (int n = 1; n <= 3; ++n) {
        config.ReplaceRoute(n, Route(n, n + 4));
    }
    const QString path = home.File(QStringLiteral("stanice.txt"));
    if (!SaveConfigFile(path.toStdString(), path.toStdString(), config).ok) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void StartOn(TestApp& app, const Home& home)
{
    app.Folders = home.Folders;
    app.Start();
}

void Load(TestApp& app, const QString& path)
{
    app.Chooser.OpenAnswer = path;
    app.Menu<QAction>("Nast1")->trigger();
}

// One accepted edit of each kind, through the menu as the user makes it.
void Edit(TestApp& app, const QString& kind)
{
    const auto answer = [](const char* field, int value, const char* ok) {
        WhenModalOpens([=](QWidget* modal) {
            if (field != nullptr) {
                modal->findChild<QSpinBox*>(QString::fromLatin1(field))->setValue(value);
            }
            modal->findChild<QPushButton*>(QString::fromLatin1(ok))->click();
            if (modal->isVisible()) {
                qobject_cast<QDialog*>(modal)->reject();
            }
        });
    };
    if (kind == QLatin1String("route OK")) {
        app.Form().SelectRoute(1);
        answer("SEtlac2", 12, "BtOK1");
        app.Menu<QAction>("Definicecesty1")->trigger();
    } else if (kind == QLatin1String("copy")) {
        app.Form().SelectRoute(7);
        answer("SEzdr", 2, "Button1");
        app.Menu<QAction>("Kopiecesty2")->trigger();
    } else if (kind == QLatin1String("clear")) {
        app.Form().SelectRoute(1);
        app.Menu<QAction>("Zruencesty1")->trigger();  // the question is answered OK
    } else if (kind == QLatin1String("peripheral OK")) {
        answer("SEdelay", 3, "BtOK1");
        app.Menu<QAction>("Konfiguracevhybek1")->trigger();
    } else {
        qFatal("no edit %s", qPrintable(kind));
    }
}

QStringList Names(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList Copies(const Home& home)
{
    return Names(home.Folders.State, QStringLiteral("neulozeno*.txt"));
}

std::optional<KeptCopy> CopyAt(const QString& path)
{
    const QByteArray text = ReadAll(path);
    return ParseKeptCopy(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// The configuration as its file text: equal texts, equal configurations.
QByteArray Text(const ImageBytes& image)
{
    return QByteArray::fromStdString(FormatConfigText(image));
}

QSet<QByteArray> CopiedConfigurations(const Home& home)
{
    QSet<QByteArray> texts;
    for (const QString& name : Copies(home)) {
        const std::optional<KeptCopy> copy = CopyAt(QDir(home.Folders.State).filePath(name));
        texts << (copy ? Text(copy->Image) : QByteArrayLiteral("not a copy"));
    }
    return texts;
}

// The kinds in the history, sorted (two written at once may or may not share a second); with
// contents, the file of each kind.
QStringList History(const Home& home, QMap<QString, QByteArray>* contents = nullptr)
{
    static const QRegularExpression own(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}_([a-z0-9-]+)(_\\d+)?\\.txt$"));
    QStringList kinds;
    for (const QString& name : Names(home.Folders.History, QStringLiteral("*"))) {
        const QRegularExpressionMatch match = own.match(name);
        kinds << (match.hasMatch() ? match.captured(1) : QStringLiteral("foreign ") + name);
        if (contents != nullptr) {
            contents->insert(kinds.last(), ReadAll(QDir(home.Folders.History).filePath(name)));
        }
    }
    kinds.sort();
    return kinds;
}

QString StatusText(TestApp& app)
{
    return app.Form().findChild<QLabel*>(QStringLiteral("LBsoubor1"))->text();
}

QWidget* Offer(TestApp& app)
{
    return app.Form().findChild<QWidget*>(QStringLiteral("NabidkaZmen1"));
}

QString OfferText(TestApp& app)
{
    return app.Form().findChild<QLabel*>(QStringLiteral("LBneulozeno1"))->text();
}

QLabel* Notice(TestApp& app)
{
    return app.Form().findChild<QLabel*>(QStringLiteral("LBuchovani1"));
}

QFile::Permissions OthersRights()
{
    return QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
           QFile::ExeOther;
}

// A plain file at home/name, so that no folder can be made under that name.
void Block(const Home& home, const QString& name)
{
    QFile blocker(home.File(name));
    if (!blocker.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(blocker.fileName()));
    }
}

// A window that loads the sample file, edits it (a cleared route 1) and is closed at once; the
// configuration it left unsaved.
ImageBytes LeaveUnsavedEdits(const Home& home)
{
    TestApp first;
    StartOn(first, home);
    Load(first, SampleFile(home));
    Edit(first, QStringLiteral("clear"));
    const ImageBytes edited = first.Config.ModuleImage();
    first.Form().close();
    return edited;
}

}  // namespace

class KeptWorkTest : public QObject {
    Q_OBJECT

private slots:
    void copyFollowsEveryEditAndGoesWithASave_data();
    void copyFollowsEveryEditAndGoesWithASave();
    void nextStartOffersTheCopyAndObnovitRestoresIt();
    void zahoditMovesTheCopyIntoTheHistory();
    void twoWindowsNeverTakeEachOthersCopy();
    void unusableCopyIsSetAsideAndNotOffered_data();
    void unusableCopyIsSetAsideAndNotOffered();
    void droppedConfigurationsAndCompletedFlowsAreKept_data();
    void droppedConfigurationsAndCompletedFlowsAreKept();
    void historyMenuOpensTheLoadDialogInTheHistory();
    void foldersThatCannotBeWrittenAreSaidOnce();
    void editsGoToAPrivateFallbackWhenTheStateFolderTakesNothing_data();
    void editsGoToAPrivateFallbackWhenTheStateFolderTakesNothing();
    void aFallbackNotPrivateToTheUserIsNeverUsed_data();
    void aFallbackNotPrivateToTheUserIsNeverUsed();
    void noCopyAnywhereIsSaidForAsLongAsTheEditsAreUnsaved();
    void anOriginOfManyLinesNeverGrowsTheWindow();
    void linksPlantedAtTheToolsNamesAreNeverWrittenThrough();
};

void KeptWorkTest::copyFollowsEveryEditAndGoesWithASave_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("route OK") << "route OK";
    QTest::newRow("copy") << "copy";
    QTest::newRow("clear") << "clear";
    QTest::newRow("peripheral OK") << "peripheral OK";
}

void KeptWorkTest::copyFollowsEveryEditAndGoesWithASave()
{
    QFETCH(QString, edit);
    Home home;
    TestApp app;
    StartOn(app, home);
    Load(app, SampleFile(home));
    const ImageBytes loaded = app.Config.ModuleImage();
    QVERIFY(Copies(home).isEmpty());

    Edit(app, edit);
    QVERIFY(Text(app.Config.ModuleImage()) != Text(loaded));

    // On disk within 2 s, so that a hard kill after that loses nothing.
    QTRY_COMPARE_WITH_TIMEOUT(Copies(home).size(), qsizetype{1}, 2000);
    const std::optional<KeptCopy> copy = CopyAt(QDir(home.Folders.State).filePath(Copies(home).constFirst()));
    QVERIFY(copy);
    QCOMPARE(Text(copy->Image), Text(app.Config.ModuleImage()));
    QCOMPARE(copy->Origin.FileName, std::string("stanice.txt"));

    app.Chooser.SaveAnswer = home.File(QStringLiteral("hotovo.txt"));
    app.Menu<QAction>("Uloit1")->trigger();
    QVERIFY(Copies(home).isEmpty());
    QVERIFY(History(home).isEmpty());  // a save drops nothing
}

void KeptWorkTest::nextStartOffersTheCopyAndObnovitRestoresIt()
{
    Home home;
    const ImageBytes edited = LeaveUnsavedEdits(home);

    TestApp second;
    StartOn(second, home);
    QVERIFY(!Offer(second)->isHidden());
    QVERIFY2(OfferText(second).startsWith(QStringLiteral("Neuložené změny z ")), qPrintable(OfferText(second)));
    QVERIFY2(OfferText(second).endsWith(QStringLiteral(" — stanice.txt")), qPrintable(OfferText(second)));
    // Nothing changes until a button is pressed.
    QCOMPARE(Text(second.Config.ModuleImage()), Text(ImageBytes{}));
    QCOMPARE(StatusText(second), QString());

    second.Form().findChild<QPushButton*>(QStringLiteral("BTobnovit1"))->click();

    QVERIFY(Offer(second)->isHidden());
    QCOMPARE(Text(second.Config.ModuleImage()), Text(edited));
    QVERIFY(second.Config.Routes()[0] == EmptyRoute);
    QVERIFY(second.Config.Routes()[1] == Route(2, 6));
    QCOMPARE(StatusText(second), QStringLiteral("stanice.txt — neuloženo"));
    // Still unsaved, so still kept: as this window's copy.
    QCOMPARE(CopiedConfigurations(home), QSet<QByteArray>{Text(edited)});
    QCOMPARE(Copies(home).size(), qsizetype{1});
    QVERIFY(History(home).isEmpty());
}

void KeptWorkTest::zahoditMovesTheCopyIntoTheHistory()
{
    Home home;
    const ImageBytes edited = LeaveUnsavedEdits(home);

    TestApp second;
    StartOn(second, home);
    second.Form().findChild<QPushButton*>(QStringLiteral("BTzahodit1"))->click();

    QVERIFY(Offer(second)->isHidden());
    QCOMPARE(Text(second.Config.ModuleImage()), Text(ImageBytes{}));
    QCOMPARE(StatusText(second), QString());
    QVERIFY(Copies(home).isEmpty());
    QMap<QString, QByteArray> contents;
    QCOMPARE(History(home, &contents), QStringList{QStringLiteral("zahozeno")});
    QCOMPARE(contents.value(QStringLiteral("zahozeno")), Text(edited));

    TestApp third;  // nothing is offered any more
    StartOn(third, home);
    QVERIFY(Offer(third)->isHidden());
}

void KeptWorkTest::twoWindowsNeverTakeEachOthersCopy()
{
    Home home;
    QSet<QByteArray> left;
    {
        TestApp a;
        TestApp b;
        StartOn(a, home);
        StartOn(b, home);
        a.Config.ReplaceRoute(2, Route(2, 9));
        b.Config.ReplaceRoute(2, Route(2, 11));
        // Route 1 defined, so that clearing it is an edit.
        a.Config.ReplaceRoute(1, Route(1, 5));
        b.Config.ReplaceRoute(1, Route(1, 5));
        Edit(a, QStringLiteral("clear"));
        Edit(b, QStringLiteral("clear"));
        left = {Text(a.Config.ModuleImage()), Text(b.Config.ModuleImage())};
        QCOMPARE(left.size(), qsizetype{2});
        QTRY_COMPARE_WITH_TIMEOUT(CopiedConfigurations(home), left, 2000);
        Edit(a, QStringLiteral("route OK"));  // a writes again, over its own copy only
        left = {Text(a.Config.ModuleImage()), Text(b.Config.ModuleImage())};
        QTRY_COMPARE_WITH_TIMEOUT(CopiedConfigurations(home), left, 2000);
    }

    // Two windows started together are offered one copy each, never the same one.
    TestApp c;
    TestApp d;
    StartOn(c, home);
    StartOn(d, home);
    QVERIFY(!Offer(c)->isHidden());
    QVERIFY(!Offer(d)->isHidden());
    c.Form().findChild<QPushButton*>(QStringLiteral("BTobnovit1"))->click();
    d.Form().findChild<QPushButton*>(QStringLiteral("BTobnovit1"))->click();
    QCOMPARE((QSet<QByteArray>{Text(c.Config.ModuleImage()), Text(d.Config.ModuleImage())}), left);
    QCOMPARE(CopiedConfigurations(home), left);
    QCOMPARE(Copies(home).size(), qsizetype{2});
}

void KeptWorkTest::unusableCopyIsSetAsideAndNotOffered_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    const QByteArray whole = QByteArray::fromStdString(FormatKeptCopy(ImageBytes{}, {false, "a.txt"}));
    QTest::newRow("junk") << QByteArrayLiteral(
                                 "\x7f"
                                 "ELF\x01\x02 not a copy at all")
                          << false;
    QTest::newRow("cut short") << whole.left(4000) << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a configuration file, not a copy")
        << QByteArray::fromStdString(FormatConfigText(ImageBytes{})).replace("0000:00\r\n", "0000:0\r\n") << false;
    QTest::newRow("a folder") << QByteArray() << true;
}

void KeptWorkTest::unusableCopyIsSetAsideAndNotOffered()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    Home home;
    QVERIFY(QDir().mkpath(home.Folders.State));
    const QString path = QDir(home.Folders.State).filePath(QStringLiteral("neulozeno.txt"));
    if (folder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TestApp app;
    StartOn(app, home);
    QVERIFY(Offer(app)->isHidden());
    QVERIFY(!QFileInfo::exists(path));
    const QStringList aside = Names(home.Folders.State, QStringLiteral("odlozeno-*"));
    QCOMPARE(aside.size(), qsizetype{1});
    if (!folder) {
        QCOMPARE(ReadAll(QDir(home.Folders.State).filePath(aside.constFirst())), content);
    }

    // The window keeps its own edits as ever.
    Edit(app, QStringLiteral("peripheral OK"));
    QTRY_COMPARE_WITH_TIMEOUT(CopiedConfigurations(home), QSet<QByteArray>{Text(app.Config.ModuleImage())}, 2000);
}

void KeptWorkTest::droppedConfigurationsAndCompletedFlowsAreKept_data()
{
    QTest::addColumn<QString>("before");  // what happens before the configuration is replaced
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("load over unsaved edits") << "edit"
                                             << "load" << QStringList{"nahrazeno"};
    QTest::newRow("load with nothing unsaved") << ""
                                               << "load" << QStringList{};
    QTest::newRow("load after a save") << "edit, save"
                                       << "load" << QStringList{};
    QTest::newRow("read over unsaved edits") << "edit"
                                             << "read" << QStringList{"nacteno", "nahrazeno"};
    QTest::newRow("read with nothing unsaved") << ""
                                               << "read" << QStringList{"nacteno"};
    QTest::newRow("failed read over unsaved edits") << "edit"
                                                    << "failed read" << QStringList{};
}

// The flows here are the engine's reports as the window receives them; the module flows test
// runs them against a module.
void KeptWorkTest::droppedConfigurationsAndCompletedFlowsAreKept()
{
    QFETCH(QString, before);
    QFETCH(QString, replace);
    QFETCH(QStringList, kept);
    Home home;
    TestApp app;
    StartOn(app, home);
    const QString file = SampleFile(home);
    ConfigData other;
    other.ReplaceRoute(4, Route(4, 13));
    const QString otherFile = home.File(QStringLiteral("jina.txt"));
    QVERIFY(SaveConfigFile(otherFile.toStdString(), otherFile.toStdString(), other).ok);
    Load(app, file);
    if (before.contains(QLatin1String("edit"))) {
        Edit(app, QStringLiteral("clear"));
    }
    if (before.contains(QLatin1String("save"))) {
        app.Chooser.SaveAnswer = home.File(QStringLiteral("ulozeno.txt"));
        app.Menu<QAction>("Uloit1")->trigger();
    }
    const ImageBytes dropped = app.Config.ModuleImage();

    if (replace == QLatin1String("load")) {
        Load(app, otherFile);
    } else if (replace == QLatin1String("read")) {
        app.Config.SetImage(other.ModuleImage());
        app.Events.ReadCompleted();
        app.Events.FlowEnded(Flow::Read, true);
    } else {
        app.Events.FlowEnded(Flow::Read, false);
    }

    QMap<QString, QByteArray> contents;
    QCOMPARE(History(home, &contents), kept);
    if (kept.contains(QStringLiteral("nahrazeno"))) {
        QCOMPARE(contents.value(QStringLiteral("nahrazeno")), Text(dropped));
        QVERIFY(Copies(home).isEmpty());  // the edits are in the history now, not unsaved
    }
    if (kept.contains(QStringLiteral("nacteno"))) {
        QCOMPARE(contents.value(QStringLiteral("nacteno")), Text(other.ModuleImage()));
    }
}

void KeptWorkTest::historyMenuOpensTheLoadDialogInTheHistory()
{
    Home home;
    TestApp app;
    StartOn(app, home);
    Load(app, SampleFile(home));
    Edit(app, QStringLiteral("clear"));
    const ImageBytes edited = app.Config.ModuleImage();
    Load(app, home.File(QStringLiteral("stanice.txt")));  // the edits go into the history
    const QStringList names = Names(home.Folders.History, QStringLiteral("*_nahrazeno.txt"));
    QCOMPARE(names.size(), qsizetype{1});

    app.Chooser.OpenAnswer = QDir(home.Folders.History).filePath(names.constFirst());
    app.Menu<QAction>("HistorieModulu1")->trigger();

    QCOMPARE(app.Chooser.OpenFolder, home.Folders.History);
    QCOMPARE(Text(app.Config.ModuleImage()), Text(edited));
    QCOMPARE(StatusText(app), names.constFirst());
}

void KeptWorkTest::foldersThatCannotBeWrittenAreSaidOnce()
{
    Home home;
    // A file where the folders should be made: no folder can be made there.
    QFile blocker(home.File(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestApp app;
    app.Folders = {home.File(QStringLiteral("blocked/state")), home.File(QStringLiteral("blocked/historie")),
                   home.File(QStringLiteral("blocked/runtime"))};
    app.Start();
    const QString file = SampleFile(home);
    Load(app, file);
    QVERIFY(Notice(app)->isHidden());

    Edit(app, QStringLiteral("clear"));
    QVERIFY(app.Config.Routes()[0] == EmptyRoute);  // the tool works on
    QTRY_VERIFY_WITH_TIMEOUT(!Notice(app)->isHidden(), 2000);
    QCOMPARE(Notice(app)->text(), CopyNotKeptText(app.Folders.State));

    Load(app, file);  // the dropped edits cannot go into the history either
    QCOMPARE(StatusText(app), QStringLiteral("stanice.txt"));
    QCOMPARE(Notice(app)->text(), HistoryNotKeptText(app.Folders.History));

    // Said once: further edits and drops say nothing more.
    Edit(app, QStringLiteral("clear"));
    QTest::qWait(CopyDelayMs * 3);
    Load(app, file);
    QCOMPARE(Notice(app)->text(), HistoryNotKeptText(app.Folders.History));
}

void KeptWorkTest::editsGoToAPrivateFallbackWhenTheStateFolderTakesNothing_data()
{
    QTest::addColumn<bool>("stateBackAtTheNextStart");
    QTest::newRow("state folder still not to be made") << false;
    QTest::newRow("state folder back at the next start") << true;
}

// The state folder full or not to be made: the copy goes into the user's private fallback place,
// the status line says where, and the next start offers it from there.
void KeptWorkTest::editsGoToAPrivateFallbackWhenTheStateFolderTakesNothing()
{
    QFETCH(bool, stateBackAtTheNextStart);
    Home home;
    Block(home, QStringLiteral("blocked"));
    QVERIFY(QDir().mkpath(home.File(QStringLiteral("runtime"))));
    const KeptFolders folders{home.File(QStringLiteral("blocked/state")), home.Folders.History,
                              home.File(QStringLiteral("runtime/voskar-cfg"))};
    const QString pattern = QStringLiteral("neulozeno*.txt");
    ImageBytes edited{};
    {
        TestApp first;
        first.Folders = folders;
        first.Start();
        Load(first, SampleFile(home));
        Edit(first, QStringLiteral("clear"));
        edited = first.Config.ModuleImage();
        QTRY_COMPARE_WITH_TIMEOUT(Names(folders.Fallback, pattern).size(), qsizetype{1}, 2000);
        const std::optional<KeptCopy> copy =
            CopyAt(QDir(folders.Fallback).filePath(Names(folders.Fallback, pattern).constFirst()));
        QVERIFY(copy);
        QCOMPARE(Text(copy->Image), Text(edited));
#ifndef _WIN32
        QCOMPARE(QFileInfo(folders.Fallback).permissions() & OthersRights(), QFile::Permissions());
#endif
        QVERIFY(!Notice(first)->isHidden());
        QCOMPARE(Notice(first)->text(), CopyKeptElsewhereText(folders.Fallback, folders.State));
        first.Form().close();
    }

    if (stateBackAtTheNextStart) {
        QVERIFY(QFile::remove(home.File(QStringLiteral("blocked"))));
    }
    TestApp second;
    second.Folders = folders;
    second.Start();
    QVERIFY(!Offer(second)->isHidden());
    QVERIFY2(OfferText(second).endsWith(QStringLiteral(" — stanice.txt")), qPrintable(OfferText(second)));
    second.Form().findChild<QPushButton*>(QStringLiteral("BTobnovit1"))->click();
    QCOMPARE(Text(second.Config.ModuleImage()), Text(edited));
    QCOMPARE(StatusText(second), QStringLiteral("stanice.txt — neuloženo"));

    // Still unsaved, so still kept, once: in the state folder where it takes files again.
    const QString kept = stateBackAtTheNextStart ? folders.State : folders.Fallback;
    const QString gone = stateBackAtTheNextStart ? folders.Fallback : folders.State;
    QCOMPARE(Names(kept, pattern).size(), qsizetype{1});
    QVERIFY(Names(gone, pattern).isEmpty());
    QCOMPARE(Text(CopyAt(QDir(kept).filePath(Names(kept, pattern).constFirst()))->Image), Text(edited));

    second.Chooser.SaveAnswer = home.File(QStringLiteral("hotovo.txt"));
    second.Menu<QAction>("Uloit1")->trigger();
    QVERIFY(Names(folders.State, pattern).isEmpty());
    QVERIFY(Names(folders.Fallback, pattern).isEmpty());
}

void KeptWorkTest::aFallbackNotPrivateToTheUserIsNeverUsed_data()
{
    QTest::addColumn<QString>("fallback");
    QTest::newRow("open to others") << "open";
    QTest::newRow("a link to a private folder") << "link";
#ifndef _WIN32
    if (::geteuid() == 0) {
        QTest::newRow("another user's") << "foreign";
    }
#endif
}

// In a folder that others may enter, or that is a link or someone else's, a copy could be read or
// put there by others: none is written there, and none found there is offered.
void KeptWorkTest::aFallbackNotPrivateToTheUserIsNeverUsed()
{
#ifdef _WIN32
    QSKIP("rights and links of folders are a POSIX matter");
#endif
    QFETCH(QString, fallback);
    Home home;
    Block(home, QStringLiteral("blocked"));
    const KeptFolders folders{home.File(QStringLiteral("blocked/state")), home.Folders.History,
                              home.File(QStringLiteral("voskar-cfg"))};
    const QString real = home.File(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (fallback == QLatin1String("link")) {
        QVERIFY(QFile::link(real, folders.Fallback));
    } else {
        QVERIFY(QDir().mkpath(folders.Fallback));
        QVERIFY(QFile::setPermissions(folders.Fallback,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          (fallback == QLatin1String("open") ? OthersRights() : QFile::Permissions())));
#ifndef _WIN32
        if (fallback == QLatin1String("foreign")) {
            QVERIFY(::chown(QFile::encodeName(folders.Fallback).constData(), 65534, 65534) == 0);
        }
#endif
    }
    // A copy that others could have put there.
    const QByteArray planted = QByteArray::fromStdString(FormatKeptCopy(ImageBytes{}, {false, "cizi.txt"}));
    {
        QFile file(QDir(folders.Fallback).filePath(QStringLiteral("neulozeno.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(planted);
    }

    TestApp app;
    app.Folders = folders;
    app.Start();
    QVERIFY(Offer(app)->isHidden());
    Load(app, SampleFile(home));
    Edit(app, QStringLiteral("clear"));
    QTRY_VERIFY_WITH_TIMEOUT(!Notice(app)->isHidden(), 2000);
    QCOMPARE(Notice(app)->text(), CopyNotKeptText(folders.State));
    QCOMPARE(Names(folders.Fallback, QStringLiteral("*")), QStringList{QStringLiteral("neulozeno.txt")});
    QCOMPARE(ReadAll(QDir(folders.Fallback).filePath(QStringLiteral("neulozeno.txt"))), planted);
}

// With no copy anywhere, the written exit would lose the edits without a word: the status line
// says so for as long as they are unsaved, not only for the while of a notice.
void KeptWorkTest::noCopyAnywhereIsSaidForAsLongAsTheEditsAreUnsaved()
{
    Home home;
    Block(home, QStringLiteral("blocked"));
    TestApp app;
    app.Folders = {home.File(QStringLiteral("blocked/state")), home.Folders.History,
                   home.File(QStringLiteral("blocked/runtime"))};
    app.Start();
    Load(app, SampleFile(home));
    Edit(app, QStringLiteral("clear"));
    QTRY_VERIFY_WITH_TIMEOUT(!Notice(app)->isHidden(), 2000);
    QCOMPARE(Notice(app)->text(), CopyNotKeptText(app.Folders.State));

    // However long the notices' while is, it ends now: the edits are still unsaved.
    auto* shown = app.Form().findChild<QTimer*>(QStringLiteral("noticeShown"));
    QVERIFY(shown);
    shown->setInterval(1);
    QTest::qWait(50);
    QVERIFY(!Notice(app)->isHidden());
    QCOMPARE(Notice(app)->text(), CopyNotKeptText(app.Folders.State));
    Edit(app, QStringLiteral("peripheral OK"));
    QTest::qWait(CopyDelayMs * 2);
    QVERIFY(!Notice(app)->isHidden());

    // Saved: nothing is missing any more.
    app.Chooser.SaveAnswer = home.File(QStringLiteral("hotovo.txt"));
    app.Menu<QAction>("Uloit1")->trigger();
    QVERIFY(Notice(app)->isHidden());
}

// A copy whose origin line names thousands of line breaks (not written by this tool): offered as
// one line, so that the window stays as high as with any other offer.
void KeptWorkTest::anOriginOfManyLinesNeverGrowsTheWindow()
{
    const auto startWithCopy = [](const Home& home, TestApp& app, const std::string& escapedName) {
        QVERIFY(QDir().mkpath(home.Folders.State));
        std::string text = FormatKeptCopy(ImageBytes{}, {false, "x.txt"});
        text.replace(text.find("Soubor:x.txt"), 12, "Soubor:" + escapedName);
        QFile file(QDir(home.Folders.State).filePath(QStringLiteral("neulozeno.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(text));
        file.close();
        StartOn(app, home);
    };
    std::string breaks;
    for (int i = 0; i < 3000; ++i) {
        breaks += "a%0A";
    }
    Home plainHome;
    TestApp plain;
    startWithCopy(plainHome, plain, "stanice.txt");
    Home wreckedHome;
    TestApp wrecked;
    startWithCopy(wreckedHome, wrecked, breaks);

    QVERIFY(!Offer(wrecked)->isHidden());
    QVERIFY(!OfferText(wrecked).contains(QLatin1Char('\n')));
    QVERIFY2(OfferText(wrecked).size() < 400, qPrintable(QString::number(OfferText(wrecked).size())));
    QCOMPARE(Offer(wrecked)->minimumSizeHint().height(), Offer(plain)->minimumSizeHint().height());
    QCOMPARE(Offer(wrecked)->sizeHint().height(), Offer(plain)->sizeHint().height());
    QCOMPARE(wrecked.Form().minimumSizeHint().height(), plain.Form().minimumSizeHint().height());
    QCOMPARE(wrecked.Form().height(), plain.Form().height());
}

#ifndef _WIN32
// Links planted at the copy's name and at the names the history is about to take, each naming a
// file of the user's outside the tool's folders: the edits, the dropped configuration and the file
// outside all stay what they are.
void KeptWorkTest::linksPlantedAtTheToolsNamesAreNeverWrittenThrough()
{
    Home home;
    const QString outside = home.File(QStringLiteral("outside.txt"));
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    QVERIFY(QDir().mkpath(home.Folders.State));
    QVERIFY(QDir().mkpath(home.Folders.History));
    TestApp app;
    StartOn(app, home);
    Load(app, SampleFile(home));
    // The window's first copy; then a link put in its place, as one renamed in would be.
    const QString copy = QDir(home.Folders.State).filePath(QStringLiteral("neulozeno.txt"));
    Edit(app, QStringLiteral("route OK"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 2000);
    QVERIFY(QFile::remove(copy));
    QVERIFY(QFile::link(outside, copy));
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 5; ++second) {
        const QDateTime at = now.addSecs(second);
        const std::string name = HistoryFileName({at.date().year(), at.date().month(), at.date().day(),
                                                  at.time().hour(), at.time().minute(), at.time().second()},
                                                 HistoryReplacedKind);
        QVERIFY(QFile::link(outside, QDir(home.Folders.History).filePath(QString::fromStdString(name))));
    }

    Edit(app, QStringLiteral("clear"));
    const ImageBytes edited = app.Config.ModuleImage();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(copy).isSymLink(), 2000);
    QCOMPARE(Text(CopyAt(copy)->Image), Text(edited));

    Load(app, home.File(QStringLiteral("stanice.txt")));  // the edits go into the history
    const QStringList replaced = Names(home.Folders.History, QStringLiteral("*_nahrazeno_2.txt"));
    QCOMPARE(replaced.size(), qsizetype{1});
    QCOMPARE(ReadAll(QDir(home.Folders.History).filePath(replaced.constFirst())), Text(edited));
    QCOMPARE(ReadAll(outside), QByteArray("the user's own"));
}
#else
void KeptWorkTest::linksPlantedAtTheToolsNamesAreNeverWrittenThrough()
{
    QSKIP("links are a POSIX matter");
}
#endif

VOSKAR_QTEST_MAIN(KeptWorkTest)
#include "tst_kept_work.moc"
