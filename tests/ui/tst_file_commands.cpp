// "Načíst data" and "Uložit data": the handlers with their file choice answered by the test, the
// refusals as the user sees them, and a save that fails.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include "config_file.h"
#include "overview.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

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

QString Cell(TestApp& app, int row, int column)
{
    return app.Control<QTableView>("Table1")->model()->index(row, column).data().toString();
}

// Lets file writes of this process fail once a file grows past a few bytes, also for root,
// for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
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

private:
    // A program whose image already holds route 2 and a peripheral byte.
    static void StartWithData(TestApp& app)
    {
        app.Start();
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
    QVERIFY(SaveConfigFile(path.toStdString(), path.toStdString(), other).ok);
    app.Chooser.OpenAnswer = path;

    app.Menu<QAction>("Nast1")->trigger();

    QCOMPARE(app.Chooser.OpenAsked, 1);
    QVERIFY(app.Presenter.Shown.empty());
    QVERIFY(std::equal(other.ModuleImage().begin(), other.ModuleImage().begin() + ConfigSize,
                       app.Config.ModuleImage().begin()));
    QCOMPARE(Cell(app, 6, 1), QStringLiteral("TL 4"));
    QCOMPARE(Cell(app, 6, 18), QStringLiteral("C :2"));
    QCOMPARE(Cell(app, 1, 1), QStringLiteral("TL??"));  // the old route 2 is gone
}

void FileCommandsTest::loadRefusals_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no such file
    QTest::addColumn<QString>("message");     // %1 is the file's path; null: no message

    QTest::newRow("cannot open") << QByteArray()
                                 << QStringLiteral("Chyba otevreni souboru  dat: %1 (No such file or directory)");
    QTest::newRow("unknown format") << QByteArray("K2.4 \r\n*\r\n0000:01\r\n")
                                    << QStringLiteral("Neznámý format dat ! %1");
    QTest::newRow("empty file") << QByteArray("") << QStringLiteral("Neznámý format dat ! %1");
    QTest::newRow("format error") << QByteArray("K2.4\r\n*\r\n0005:77\r\n0030:01\r\n0330:12\r\n")
                                  << QStringLiteral("Chyba formatu dat !");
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
    const ConfigData before = app.Config;
    const QString routeCellBefore = Cell(app, 1, 1);
    app.Chooser.OpenAnswer = path;

    app.Menu<QAction>("Nast1")->trigger();

    if (message.isNull()) {
        QVERIFY(app.Presenter.Shown.empty());
    } else {
        QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
        QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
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

    app.Menu<QAction>("Nast1")->trigger();
    app.Menu<QAction>("Uloit1")->trigger();

    QCOMPARE(app.Chooser.OpenAsked, 1);
    QCOMPARE(app.Chooser.SaveAsked, 1);
    QVERIFY(app.Presenter.Shown.empty());
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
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
        const FileSizeLimit limit(64);
        app.Menu<QAction>("Uloit1")->trigger();
    }

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QVERIFY(!app.Presenter.Shown[0].Text.isEmpty());
    QCOMPARE(ReadAll(path), QByteArray("K2.4\r\n*\r\n0000:01\r\n"));
}

// A file cut short loads as it always has, with no box; beside the file's name the status line
// says what it left out, until a save or a whole file replaces it.
void FileCommandsTest::lenientLoadIsNamedOnTheStatusLine()
{
    TestApp app;
    StartWithData(app);
    app.Form().resize(768, 288);
    app.Form().show();
    ConfigData whole;
    whole.ReplaceRoute(7, SampleRoute(4, 9, 2));
    const QString wholePath = app.Dir().filePath(QStringLiteral("cela.txt"));
    QVERIFY(SaveConfigFile(wholePath.toStdString(), "cela.txt", whole).ok);
    const QString cutPath = app.Dir().filePath(QStringLiteral("useknuta.txt"));
    WriteAll(cutPath, ReadAll(wholePath).left(4000));
    auto* note = app.Form().findChild<QLabel*>(QStringLiteral("LBnacteni1"));
    QVERIFY(note != nullptr);
    QVERIFY(note->isHidden());

    app.Chooser.OpenAnswer = cutPath;
    app.Menu<QAction>("Nast1")->trigger();
    QVERIFY(app.Presenter.Shown.empty());
    QCOMPARE(Cell(app, 6, 1), QStringLiteral("TL 4"));
    const QString said = QStringLiteral("Soubor načten s výhradami: chybí 377 z 816 adres; řádek mimo formát: 445");
    QCOMPARE(note->text(), said);
    QVERIFY(note->isVisible());
    QCOMPARE(app.Form().width(), 768);  // shortened where room is short, whole in its tooltip

    app.Chooser.SaveAnswer = app.Dir().filePath(QStringLiteral("opravena.txt"));
    app.Menu<QAction>("Uloit1")->trigger();
    QVERIFY(note->isHidden());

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
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    app.Chooser.OpenAnswer = path;

    app.Menu<QAction>("Nast1")->trigger();

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QCOMPARE(app.Presenter.Shown[0].Text,
             QStringLiteral("Chyba otevreni souboru  dat: %1 (do roury nikdo nezapisuje)").arg(path));
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
}

VOSKAR_QTEST_MAIN(FileCommandsTest)
#include "tst_file_commands.moc"
