// "Načíst data" and "Uložit data": the handlers with their file choice answered by the test, the
// refusals as the user sees them, and a save that fails.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include "config_file.h"
#include "history_dialog.h"
#include "overview.h"
#include "status_line.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// QVERIFY here only returns from this helper on failure. The caller carries on, and its own checks
// then fail on the missing content.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Builds a route with the given buttons and track and fixed other fields, for routes that load,
// save and show in the grid.
TRouteDef SampleRoute(int from, int to, int track)
{
    TRouteDef route;
    route.ButtonFrom = from;
    route.ButtonTo = to;
    route.SwitchPos = {1, 2, 0, 0, 0, 0, 0, 0};
    route.Signal1 = 3;
    route.Signal1Code = 3;
    route.RelayMask = 0x0003;
    route.TrainEnabled = true;
    route.Track = track;
    return route;
}

// Reads a Table1 cell as text, as the route grid shows it.
QString Cell(TestApp& app, int row, int column)
{
    return app.Control<QTableView>("Table1")->model()->index(row, column).data().toString();
}

// Lets file writes of this process fail once a file grows past a few bytes, also for root,
// for as long as it lives.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // SIGXFSZ is ignored so that a write past the limit fails with an error the program can
        // report, instead of the signal ending the process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the saved limit and the previous SIGXFSZ handler when the guard's scope ends.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void loadReplacesTheImageAndRefreshesTheGrid();
    void loadRefusals_data();
    void loadRefusals();
    void cancelledDialogsDoNothing();
    void saveWritesAFileThatLoadsBack();
    void saveErrorIsReportedAndKeepsTheOldFile();
    void lenientLoadIsNamedOnTheStatusLine();
    void loadFromAPipeNobodyWritesIntoSaysSo();
    void loadOverUnsavedEditsSaysWhereTheyWent_data();
    void loadOverUnsavedEditsSaysWhereTheyWent();
    void historyListsNewestFirstWithWholeNames();
    void historyLeavesTheFileDialogsInTheUsersFolder();

private:
    // A program whose image already holds route 2 and a peripheral byte.
    static void StartWithData(TestApp& app)
    {
        // The routes and image are set after Start, then the grid is refreshed explicitly so it
        // shows data placed straight into Config.
        app.Start();
        // Route 2 appears in grid row 1. Rows are route number minus one, as route 7 in row 6
        // shows below.
        app.Config.ReplaceRoute(2, SampleRoute(1, 2, 5));
        app.Config.SetImageByte(5, 0x33);
        app.Form().RefreshRouteTable();
    }
};

void FileCommandsTest::loadReplacesTheImageAndRefreshesTheGrid()
{
    TestApp app;
    StartWithData(app);
    ConfigData other;
    other.ReplaceRoute(7, SampleRoute(4, 9, 2));
    other.SetImageByte(7, 0x42);
    const QString path = app.Dir().filePath(QStringLiteral("stanice.txt"));
    // SaveConfigFile is called here with the path as the file's name as well, writing a file the
    // menu command can load.
    QVERIFY(SaveConfigFile(path.toStdString(), path.toStdString(), other).ok);
    app.Chooser.OpenAnswer = path;

    // "Nast1" is the load command. Its file dialog is answered by the test chooser with
    // OpenAnswer.
    app.Menu<QAction>("Nast1")->trigger();

    QCOMPARE(app.Chooser.OpenAsked, 1);
    QVERIFY(app.Presenter.Shown.empty());
    // Only the first ConfigSize bytes of the image are compared, as far as the loaded file has to
    // reproduce.
    QVERIFY(std::equal(other.ModuleImage().begin(), other.ModuleImage().begin() + ConfigSize,
                       app.Config.ModuleImage().begin()));
    // Row 6 is route 7, whose cells show values from SampleRoute(4, 9, 2).
    QCOMPARE(Cell(app, 6, 1), QStringLiteral("TL 4"));
    QCOMPARE(Cell(app, 6, 18), QStringLiteral("C :2"));
    QCOMPARE(Cell(app, 1, 1), QStringLiteral("TL??"));  // the old route 2 is gone
}

void FileCommandsTest::loadRefusals_data()
{
    // A null array means no file is written, while the empty but non-null array of "empty file"
    // writes a file of zero bytes.
    QTest::addColumn<QByteArray>("content");  // null: no such file
    QTest::addColumn<QString>("message");     // %1 is the file's path; null: no message

    // Messages are compared in full, so spelling and spacing here are exactly what the user sees.
    QTest::newRow("cannot open") << QByteArray()
                                 << QStringLiteral("Chyba otevreni souboru  dat: %1 (No such file or directory)");
    QTest::newRow("unknown format") << QByteArray("K2.4 \r\n*\r\n0000:01\r\n")
                                    << QStringLiteral("Neznámý format dat ! %1");
    QTest::newRow("empty file") << QByteArray("") << QStringLiteral("Neznámý format dat ! %1");
    QTest::newRow("format error") << QByteArray("K2.4\r\n*\r\n0005:77\r\n0030:01\r\n0330:12\r\n")
                                  << QStringLiteral("Chyba formatu dat !");
    // These two rows are refused without any message box, and still nothing may change.
    QTest::newRow("no data") << QByteArray("K2.4\r\n*\r\n") << QString();
    QTest::newRow("no header end") << QByteArray("K2.4\r\nV0006:0008\r\n0005:01\r\n") << QString();
}

void FileCommandsTest::loadRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    TestApp app;
    StartWithData(app);
    const QString path = app.Dir().filePath(QStringLiteral("vadny soubor.txt"));
    if (!content.isNull()) {
        WriteAll(path, content);
    }
    // A full copy of the configuration and one grid cell are taken, to show that a refused load
    // changes neither data nor grid.
    const ConfigData before = app.Config;
    const QString routeCellBefore = Cell(app, 1, 1);
    app.Chooser.OpenAnswer = path;

    app.Menu<QAction>("Nast1")->trigger();

    if (message.isNull()) {
        QVERIFY(app.Presenter.Shown.empty());
    } else {
        QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
        QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
        // Inserts the path only into messages that carry %1, since the format error message names
        // no file.
        QCOMPARE(app.Presenter.Shown[0].Text, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
    QVERIFY(app.Config.Routes() == before.Routes());
    QCOMPARE(Cell(app, 1, 1), routeCellBefore);
}

void FileCommandsTest::cancelledDialogsDoNothing()
{
    TestApp app;
    StartWithData(app);
    const ConfigData before = app.Config;

    // No answers are set, so both dialogs come back cancelled. Each must still have been asked
    // exactly once.
    app.Menu<QAction>("Nast1")->trigger();
    app.Menu<QAction>("Uloit1")->trigger();

    QCOMPARE(app.Chooser.OpenAsked, 1);
    QCOMPARE(app.Chooser.SaveAsked, 1);
    QVERIFY(app.Presenter.Shown.empty());
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
    // A cancelled save must leave no .txt file in the test directory.
    QCOMPARE(QDir(app.Dir().path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".txt")),
             QStringList());
}

void FileCommandsTest::saveWritesAFileThatLoadsBack()
{
    TestApp app;
    StartWithData(app);
    const ConfigData saved = app.Config;
    const QString path = app.Dir().filePath(QStringLiteral("zaloha.txt"));
    app.Chooser.SaveAnswer = path;

    app.Menu<QAction>("Uloit1")->trigger();

    QVERIFY(app.Presenter.Shown.empty());
    const QByteArray written = ReadAll(path);
    QVERIFY(written.startsWith("K2.4\r\n"));
    // The saved file must have exactly 821 CRLF-ended lines, header included.
    QCOMPARE(written.count("\r\n"), 821);

    // Start again from nothing and load what was saved.
    app.Config.SetImage(ImageBytes{});
    app.Form().RefreshRouteTable();
    QCOMPARE(Cell(app, 1, 1), QStringLiteral("TL??"));
    app.Chooser.OpenAnswer = path;
    app.Menu<QAction>("Nast1")->trigger();

    QVERIFY(app.Presenter.Shown.empty());
    QVERIFY(app.Config.ModuleImage() == saved.ModuleImage());
    QVERIFY(app.Config.Routes() == saved.Routes());
    QCOMPARE(Cell(app, 1, 1), QStringLiteral("TL 1"));
}

void FileCommandsTest::saveErrorIsReportedAndKeepsTheOldFile()
{
    TestApp app;
    StartWithData(app);
    const QString path = app.Dir().filePath(QStringLiteral("stara.txt"));
    WriteAll(path, "K2.4\r\n*\r\n0000:01\r\n");
    app.Chooser.SaveAnswer = path;

    {
        // The limit lasts only for the save inside this block. 64 bytes is far below a full save
        // (821 lines) but above the old 19-byte file.
        const FileSizeLimit limit(64);
        app.Menu<QAction>("Uloit1")->trigger();
    }

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    // The text is only checked for being non-empty, because the reason reported depends on how the
    // write failed.
    QVERIFY(!app.Presenter.Shown[0].Text.isEmpty());
    // The old file must be unchanged byte for byte, so a failed save never leaves it cut short.
    QCOMPARE(ReadAll(path), QByteArray("K2.4\r\n*\r\n0000:01\r\n"));
}

// A file cut short loads as it always has, with no box; beside the file's name the status line
// says what it left out, until a save or a whole file replaces it.
void FileCommandsTest::lenientLoadIsNamedOnTheStatusLine()
{
    TestApp app;
    StartWithData(app);
    // The form is given a size and shown so the label has a real width and visibility to check.
    app.Form().resize(768, 288);
    app.Form().show();
    ConfigData whole;
    whole.ReplaceRoute(7, SampleRoute(4, 9, 2));
    const QString wholePath = app.Dir().filePath(QStringLiteral("cela.txt"));
    QVERIFY(SaveConfigFile(wholePath.toStdString(), "cela.txt", whole).ok);
    const QString cutPath = app.Dir().filePath(QStringLiteral("useknuta.txt"));
    // Keeps only the first 4000 bytes of a whole saved file, so the cut file lacks addresses and
    // ends in a broken line.
    WriteAll(cutPath, ReadAll(wholePath).left(4000));
    auto* note = app.Form().findChild<QLabel*>(QStringLiteral("LBnacteni1"));
    QVERIFY(note != nullptr);
    QVERIFY(note->isHidden());

    app.Chooser.OpenAnswer = cutPath;
    app.Menu<QAction>("Nast1")->trigger();
    QVERIFY(app.Presenter.Shown.empty());
    QCOMPARE(Cell(app, 6, 1), QStringLiteral("TL 4"));
    // The counts and line number follow from the 4000-byte cut of this file and must match
    // exactly.
    const QString said = QStringLiteral("Soubor načten s výhradami: chybí 377 z 816 adres; řádek mimo formát: 445");
    QCOMPARE(note->text(), said);
    QVERIFY(note->isVisible());
    QCOMPARE(app.Form().width(), 768);  // shortened where room is short, whole in its tooltip

    app.Chooser.SaveAnswer = app.Dir().filePath(QStringLiteral("opravena.txt"));
    // Saving to a new file hides the note, since the data is now whole in that file.
    app.Menu<QAction>("Uloit1")->trigger();
    QVERIFY(note->isHidden());

    // OpenAnswer still names the cut file, so loading it again brings the note back.
    app.Menu<QAction>("Nast1")->trigger();
    QCOMPARE(note->text(), said);
    app.Chooser.OpenAnswer = wholePath;
    app.Menu<QAction>("Nast1")->trigger();
    QVERIFY(note->isHidden());
    app.Form().hide();
}

// Loading used to wait for a writer for ever; now the warning says why nothing loaded.
void FileCommandsTest::loadFromAPipeNobodyWritesIntoSaysSo()
{
    TestApp app;
    StartWithData(app);
    const ConfigData before = app.Config;
    const QString path = app.Dir().filePath(QStringLiteral("roura"));
    // mkfifo makes a named pipe that no process writes into. Opening it for reading would
    // otherwise block waiting for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    app.Chooser.OpenAnswer = path;

    app.Menu<QAction>("Nast1")->trigger();

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QCOMPARE(app.Presenter.Shown[0].Text,
             QStringLiteral("Chyba otevreni souboru  dat: %1 (do roury nikdo nezapisuje)").arg(path));
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
}

void FileCommandsTest::loadOverUnsavedEditsSaysWhereTheyWent_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("edited");
    // The same check runs for both the load command and the module history command, and for a load
    // with nothing to keep.
    QTest::newRow("Načíst data over edits") << "Nast1" << true;
    QTest::newRow("Historie modulu over edits") << "HistorieModulu1" << true;
    QTest::newRow("Načíst data, nothing edited") << "Nast1" << false;
}

// A load that replaces unsaved edits keeps them in the history, and the status line names the
// file they went into.
void FileCommandsTest::loadOverUnsavedEditsSaysWhereTheyWent()
{
    QFETCH(QString, command);
    QFETCH(bool, edited);
    TestApp app;
    StartWithData(app);
    const QString file = app.Dir().filePath(QStringLiteral("jina.txt"));
    ConfigData other;
    other.ReplaceRoute(7, SampleRoute(3, 4, 1));
    QVERIFY(SaveConfigFile(file.toStdString(), "jina.txt", other).ok);
    if (edited) {
        // Deleting route 2 after confirming with Ok makes the configuration differ from what was
        // last loaded or saved, which is the unsaved state.
        app.Form().SelectRoute(2);
        app.Presenter.Answers = {MessageAnswer::Ok};
        app.Menu<QAction>("Zruencesty1")->trigger();
        QVERIFY(app.Form().Status().Unsaved());
    }
    // Takes the image as it is just before the load. This is what must be found in the history
    // file.
    const ImageBytes edits = app.Config.ModuleImage();

    app.Chooser.OpenAnswer = file;
    app.Menu<QAction>(command.toLatin1().constData())->trigger();

    // Route 7 (index 6) of the loaded file must be in place, whichever command loaded it.
    QVERIFY(app.Config.Routes()[6] == other.Routes()[6]);
    const QString note = app.Form().findChild<StatusLine*>()->NoteText();
    // Only files ending in _nahrazeno.txt count. Other history entries from the load do not.
    const QStringList kept = QDir(app.Folders.History).entryList({QStringLiteral("*_nahrazeno.txt")}, QDir::Files);
    if (!edited) {
        QCOMPARE(kept, QStringList());
        QCOMPARE(note, QString());
        return;
    }
    QCOMPARE(kept.size(), qsizetype{1});
    const QString path = QDir(app.Folders.History).filePath(kept.constFirst());
    QCOMPARE(note, QStringLiteral("Nahrazené změny v historii: ") + kept.constFirst());
    // The note shows only the file name, while its tooltip gives the full path in native
    // separators.
    QCOMPARE(app.Form().findChild<StatusLine*>()->NoteTip(),
             QStringLiteral("Nahrazené změny v historii: ") + QDir::toNativeSeparators(path));
    ConfigData keptEdits;
    QCOMPARE(LoadConfigFile(path.toStdString(), "h.txt", keptEdits).status, LoadStatus::Loaded);
    // The kept file must hold the edits themselves, compared over the first ConfigSize bytes.
    QVERIFY(std::equal(edits.begin(), edits.begin() + ConfigSize, keptEdits.ModuleImage().begin()));
}

// "Historie modulu" lists the files by the time in their names, newest first (whatever their
// files' own times say), each name whole; the one picked is the one loaded.
void FileCommandsTest::historyListsNewestFirstWithWholeNames()
{
    QTemporaryDir home;
    const QDir history(home.filePath(QStringLiteral("historie")));
    QVERIFY(history.mkpath(QStringLiteral(".")));
    // Written in another order than their times.
    const QStringList names{
        QStringLiteral("2026-12-17_081500_nacteno.txt"),
        QStringLiteral("2026-12-17_171233_ulozeno-cesta12.txt"),
        QStringLiteral("2025-01-02_235959_overeno.txt"),
        QStringLiteral("2026-12-17_171233_ulozeno-cesta12_10.txt"),
        QStringLiteral("2026-12-17_171233_ulozeno-cesta12_2.txt"),
        QStringLiteral("2026-12-17_093000_nahrazeno.txt"),
    };
    // Every file gets the same minimal content, so only the names decide the order.
    for (const QString& name : names) {
        WriteAll(history.filePath(name), "K2.4\n");
    }
    // A file that is not a .txt must not be listed.
    WriteAll(history.filePath(QStringLiteral("poznamky.pdf")), "%PDF");  // not a configuration
    // Ties on time are ordered by numeric suffix, highest first (_10 before _2), and the file
    // without a suffix comes last among them.
    const QStringList newestFirst{
        QStringLiteral("2026-12-17_171233_ulozeno-cesta12_10.txt"),
        QStringLiteral("2026-12-17_171233_ulozeno-cesta12_2.txt"),
        QStringLiteral("2026-12-17_171233_ulozeno-cesta12.txt"),
        QStringLiteral("2026-12-17_093000_nahrazeno.txt"),
        QStringLiteral("2026-12-17_081500_nacteno.txt"),
        QStringLiteral("2025-01-02_235959_overeno.txt"),
    };

    DialogFileChooser chooser;
    QStringList listed;
    QStringList cut;
    // Runs when the next modal dialog opens. If it is the history dialog, it records the rows,
    // checks each is shown whole, picks row 1 and opens it. Any other dialog is rejected.
    WhenModalOpens([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("LBhistorie1"));
        if (list != nullptr) {
            // Waits until the dialog is on screen so the item rectangles and viewport width are
            // real. The result is deliberately ignored.
            static_cast<void>(QTest::qWaitForWindowExposed(modal));
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem* item = list->item(row);
                listed << item->text();
                // Whole: the row is at least as wide as its text, and the list shows it unscrolled.
                const QRect shown = list->visualItemRect(item);
                if (shown.width() < list->fontMetrics().horizontalAdvance(item->text()) ||
                    shown.right() > list->viewport()->width()) {
                    cut << item->text();
                }
            }
            list->setCurrentRow(1);
            modal->findChild<QPushButton*>(QStringLiteral("BtOtevrit1"))->click();
        } else {
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    // Blocks in the modal dialog until the callback has clicked open. The chosen path is returned.
    const QString chosen = chooser.ChooseOpenFileIn(nullptr, history.path());

    QCOMPARE(listed, newestFirst);
    QCOMPARE(cut, QStringList());
    // Row 1 was picked, so the second-newest file must be the one returned.
    QCOMPARE(chosen, history.filePath(newestFirst[1]));
}

// Looking into the history does not move the file dialogs there: "Načíst data" and "Uložit
// data" open where the user went last, or where they would have opened before.
void FileCommandsTest::historyLeavesTheFileDialogsInTheUsersFolder()
{
    QTemporaryDir home;
    const QDir history(home.filePath(QStringLiteral("historie")));
    QVERIFY(history.mkpath(QStringLiteral(".")));
    WriteAll(history.filePath(QStringLiteral("2026-12-17_171200_nacteno.txt")), "K2.4\n");
    const QDir own(home.filePath(QStringLiteral("moje")));
    QVERIFY(own.mkpath(QStringLiteral(".")));
    WriteAll(own.filePath(QStringLiteral("stanice.txt")), "K2.4\n");

    // Answers the next dialog: a file dialog notes where it opened and takes file (or cancels),
    // any other dialog takes what it offers.
    const auto answer = [](QString& openedIn, const QString& file = {}) {
        WhenModalOpens([&openedIn, file](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // canonicalPath resolves links, so the comparisons below hold even when the
                // temporary directory is reached through a symbolic link.
                openedIn = QDir(dialog->directory()).canonicalPath();
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    // accept is called through QDialog explicitly, so the file dialog completes
                    // with the selected file.
                    static_cast<QDialog*>(dialog)->accept();
                }
            } else if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("BtOtevrit1"))) {
                ok->click();
            } else {
                qobject_cast<QDialog*>(modal)->reject();
            }
        });
    };

    const QString historyFile = history.filePath(QStringLiteral("2026-12-17_171200_nacteno.txt"));
    DialogFileChooser chooser;
    QString unused;
    // The first choice is made in the history folder, which the next plain open dialog must not
    // inherit.
    answer(unused, historyFile);
    QCOMPARE(chooser.ChooseOpenFileIn(nullptr, history.path()), historyFile);
    QString openedIn;
    answer(openedIn);
    chooser.ChooseOpenFile(nullptr);
    QVERIFY(!openedIn.isEmpty());
    // The dialog opened somewhere, but not in the history folder. Where it opened is shown on
    // failure.
    QVERIFY2(openedIn != history.canonicalPath(), qPrintable(openedIn));

    // Once the user has chosen a file of their own, both dialogs start there, history or not.
    answer(openedIn, own.filePath(QStringLiteral("stanice.txt")));
    // Choosing a file in the user's own folder makes that folder the place both dialogs start
    // from.
    QCOMPARE(chooser.ChooseOpenFile(nullptr), own.filePath(QStringLiteral("stanice.txt")));
    // A further visit to the history in between must not change that.
    answer(unused, historyFile);
    QCOMPARE(chooser.ChooseOpenFileIn(nullptr, history.path()), historyFile);
    // Checks the open dialog and then the save dialog, each cancelled after noting its starting
    // folder.
    for (const bool save : {false, true}) {
        openedIn.clear();
        answer(openedIn);
        if (save) {
            chooser.ChooseSaveFile(nullptr);
        } else {
            chooser.ChooseOpenFile(nullptr);
        }
        QCOMPARE(openedIn, own.canonicalPath());
    }
}

VOSKAR_QTEST_MAIN(FileCommandsTest)
#include "tst_file_commands.moc"
