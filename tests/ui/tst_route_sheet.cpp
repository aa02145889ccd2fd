// The route sheet from the window: the exports to CSV and PDF through the file choice, their
// failures, the print preview on a machine without a printer, and the track plan on the first page.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <utility>

#include "config_file.h"
#include "edit_status.h"
#include "plan_window.h"
#include "remembered_plan.h"
#include "route_csv.h"
#include "route_sheet.h"
#include "route_sheet_commands.h"
#include "sample_routes.h"
#include "status_line.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Runs pdftotext on the whole file with UTF-8 text written to standard output ("-"), so the tests
// can search the sheet's words.
QString PdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // The check also fails when the program cannot start or takes over 60 s. The empty result then
    // makes the callers' contains() checks fail, and the warning says why.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext (poppler-utils, scripts/install-deps.sh) did not run");
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Same as PdfText for any program, but returns the raw output bytes. It gives an empty array on a
// start failure, a timeout or a nonzero exit.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s (poppler-utils, scripts/install-deps.sh) did not run", qPrintable(program));
        return {};
    }
    return process.readAllStandardOutput();
}

// The top and bottom of the first word on page 1 that equals word, in points; nothing: absent.
std::optional<std::pair<double, double>> WordOnFirstPage(const QString& pdf, const QString& word)
{
    // -bbox writes each word with its box as HTML, and "-f 1 -l 1" keeps the output to the first
    // page. An empty result yields no matches, and so nullopt.
    const QString boxes = QString::fromUtf8(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
    // Captures yMin, yMax and the word's text. The pattern expects yMin, xMax and yMax in that
    // order right before the word, as pdftotext writes them. xMin is not matched because only
    // heights are needed.
    const QRegularExpression box(
        QStringLiteral(R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re"));
    for (auto match = box.globalMatch(boxes); match.hasNext();) {
        const auto found = match.next();
        if (found.captured(3) == word) {
            // Only the first equal word counts. The pair is (top, bottom), with heights growing
            // down the page.
            return std::pair{found.captured(1).toDouble(), found.captured(2).toDouble()};
        }
    }
    return std::nullopt;
}

// The share of the rows between two heights (in points) of page 1 that hold anything but white.
double DrawnRowsOfFirstPage(const QString& pdf, double top, double bottom)
{
    constexpr int Dpi = 72;  // one pixel a point: the heights from pdftotext fit as they are
    // With -singlefile, pdftoppm writes exactly prefix + ".png" with no page number added, which
    // is the name read back below.
    const QString prefix = pdf + QStringLiteral("-strana1");
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
         QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    // If rendering failed, the image is null with height 0, so the loop runs no rows and the
    // result is 0.
    const QImage page(prefix + QStringLiteral(".png"));
    int rows = 0;
    int drawn = 0;
    // Starts one row below top and stops before bottom, also clipped to the page height. For
    // example, top 100.4 and bottom 110.9 test rows 101 to 109, which is nine rows.
    for (int y = static_cast<int>(top) + 1; y < static_cast<int>(bottom) && y < page.height(); ++y, ++rows) {
        for (int x = 0; x < page.width(); ++x) {
            // One pixel darker than gray 200 is enough to count the row as drawn, so the scan of
            // that row stops there.
            if (qGray(page.pixel(x, y)) < 200) {
                ++drawn;
                break;
            }
        }
    }
    // An empty band gives 0 rather than a division by zero.
    return rows == 0 ? 0.0 : static_cast<double>(drawn) / rows;
}

// Sound routes, each called by push-buttons of its own: the sheet ends without route findings.
void DefineRoutes(ConfigData& config, int count)
{
    for (int n = 1; n <= count; ++n) {
        TRouteDef route = FullRoute();
        // The start button cycles through 1 to 14. The end button is shifted by 1 + n / 14, so a
        // later lap gets a different end for the same start. For example, n = 1 gives 2→3 and n =
        // 15 gives 2→4.
        route.ButtonFrom = 1 + n % 14;
        route.ButtonTo = 1 + (n % 14 + 1 + n / 14) % 14;
        route.Signal1Code = 2;  // calling-on: no clear aspect over diverging points
        config.ReplaceRoute(n, route);
    }
}

}  // namespace

// QTest pairs each slot with the slot of the same name plus "_data", which feeds it one row at a
// time.
class RouteSheetTest : public QObject {
    Q_OBJECT

private slots:
    void csvExportAddsTheSuffixWhenMissing_data();
    void csvExportAddsTheSuffixWhenMissing();
    void pdfExportNamesTheLoadedFile();
    void exportThatCannotBeWrittenIsReported_data();
    void exportThatCannotBeWrittenIsReported();
    void exportSaysWhereItWrote_data();
    void exportSaysWhereItWrote();
    void cancelledExportWritesNothing();
    void previewShowsTheSheetAndPrintingSaysThereIsNoPrinter();
    void originFollowsTheStatusLine();
    void planStandsOnTheFirstPage_data();
    void planStandsOnTheFirstPage();
};

void RouteSheetTest::csvExportAddsTheSuffixWhenMissing_data()
{
    // "answer" is what the file dialog returns, and "written" is the file that must appear. The
    // rows show that .csv is matched without regard to case, and that any other suffix gets .csv
    // added after it.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "cesty"
                               << "cesty.csv";
    QTest::newRow("suffix given") << "cesty.csv"
                                  << "cesty.csv";
    QTest::newRow("upper case") << "CESTY.CSV"
                                << "CESTY.CSV";
    QTest::newRow("another suffix") << "cesty.txt"
                                    << "cesty.txt.csv";
}

void RouteSheetTest::csvExportAddsTheSuffixWhenMissing()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    TestApp app;
    app.Start();
    // Two routes give the CSV some content. The expected bytes come from RouteTableCsv over the
    // same routes, so the test checks the path and the write, not the format.
    app.Config.ReplaceRoute(3, FullRoute());
    app.Config.ReplaceRoute(17, FullRoute());
    app.Chooser.ExportAnswer = app.Dir().filePath(answer);

    app.Menu<QAction>("ExportCsv1")->trigger();

    QCOMPARE(app.Chooser.ExportAsked, 1);
    QCOMPARE(app.Chooser.ExportFilter, QStringLiteral("CSV (*.csv)"));
    // A successful export shows no message box.
    QVERIFY(app.Presenter.Shown.empty());
    const std::string csv = RouteTableCsv(app.Config.Routes());
    QCOMPARE(ReadAll(app.Dir().filePath(written)), QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
    // Exactly one CSV file exists in either case, so no second copy was written under the answer
    // as given.
    QCOMPARE(QDir(app.Dir().path()).entryList({QStringLiteral("*.csv"), QStringLiteral("*.CSV")}).size(), 1);
}

void RouteSheetTest::pdfExportNamesTheLoadedFile()
{
    TestApp app;
    app.Start();
    ConfigData source;
    DefineRoutes(source, 2);
    const QString file = app.Dir().filePath(QStringLiteral("stanice-vychod.txt"));
    // The configuration is saved under a chosen name and opened through "Nast1", so the sheet has
    // a loaded file to name.
    QVERIFY(SaveConfigFile(file.toStdString(), "", source).ok);
    app.Chooser.OpenAnswer = file;
    app.Menu<QAction>("Nast1")->trigger();
    // The answer has no suffix, so the PDF must land as prehled.pdf.
    app.Chooser.ExportAnswer = app.Dir().filePath(QStringLiteral("prehled"));

    app.Menu<QAction>("ExportPdf1")->trigger();

    QCOMPARE(app.Chooser.ExportFilter, QStringLiteral("PDF (*.pdf)"));
    QVERIFY(app.Presenter.Shown.empty());
    const QString pdf = app.Dir().filePath(QStringLiteral("prehled.pdf"));
    QVERIFY(ReadAll(pdf).startsWith("%PDF-"));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Konfigurace: stanice-vychod.txt")), qPrintable(text));
    // Two routes fit on one page, so the footer reads 1/1.
    QVERIFY(text.contains(QStringLiteral("strana 1/1")));
}

void RouteSheetTest::exportThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // Each row gives a path that cannot be opened for writing: a folder already holding that name,
    // a missing parent folder, or a plain file used as a folder.
    QTest::newRow("PDF into a folder") << "ExportPdf1"
                                       << "slozka.pdf";
    QTest::newRow("CSV into a folder") << "ExportCsv1"
                                       << "slozka.csv";
    QTest::newRow("PDF, no such folder") << "ExportPdf1"
                                         << "chybi/prehled.pdf";
    QTest::newRow("CSV below a file") << "ExportCsv1"
                                      << "soubor.txt/cesty.csv";
}

void RouteSheetTest::exportThatCannotBeWrittenIsReported()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    TestApp app;
    app.Start();
    // The folders and the empty file are made before the export so that the paths in the rows meet
    // them.
    QVERIFY(QDir(app.Dir().path()).mkdir(QStringLiteral("slozka.pdf")));
    QVERIFY(QDir(app.Dir().path()).mkdir(QStringLiteral("slozka.csv")));
    QFile plain(app.Dir().filePath(QStringLiteral("soubor.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = app.Dir().filePath(answer);
    app.Chooser.ExportAnswer = path;

    app.Menu<QAction>(action.toLatin1().constData())->trigger();

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    // The warning names the full path in the platform's separators, as the dialog returned it.
    QCOMPARE(app.Presenter.Shown[0].Text, QStringLiteral("Chyba zápisu souboru: ") + QDir::toNativeSeparators(path));
    // The failed export leaves nothing behind: the folder stays empty and the plain file keeps
    // size 0.
    QVERIFY(QDir(app.Dir().filePath(QStringLiteral("slozka.pdf"))).isEmpty());
    QCOMPARE(QFileInfo(plain).size(), 0);
    QCOMPARE(app.Form().findChild<StatusLine*>()->NoteText(), QString());  // the box said it
}

void RouteSheetTest::exportSaysWhereItWrote_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");  // empty: the file dialog cancelled
    QTest::addColumn<QString>("written");
    QTest::newRow("PDF") << "ExportPdf1"
                         << "prehled"
                         << "prehled.pdf";
    QTest::newRow("CSV") << "ExportCsv1"
                         << "cesty.csv"
                         << "cesty.csv";
    QTest::newRow("cancelled") << "ExportPdf1"
                               << ""
                               << "";
}

// The status line names the file an export wrote, with its folder: the file dialog may have
// added the suffix, and the folder is the one the user chose last.
void RouteSheetTest::exportSaysWhereItWrote()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    TestApp app;
    app.Start();
    DefineRoutes(app.Config, 3);
    // An empty answer stays empty so that it stands for the cancel. Every other answer is placed
    // in the test's folder.
    app.Chooser.ExportAnswer = answer.isEmpty() ? answer : app.Dir().filePath(answer);

    app.Menu<QAction>(action.toLatin1().constData())->trigger();

    const QString note = app.Form().findChild<StatusLine*>()->NoteText();
    if (written.isEmpty()) {
        QCOMPARE(note, QString());
        return;
    }
    const QString path = app.Dir().filePath(written);
    QVERIFY(QFileInfo::exists(path));
    // The note shows only the file name, with the suffix the export added. The tooltip carries the
    // full native path.
    QCOMPARE(note, QStringLiteral("Přehled uložen: ") + written);
    QCOMPARE(app.Form().findChild<StatusLine*>()->NoteTip(),
             QStringLiteral("Přehled uložen: ") + QDir::toNativeSeparators(path));
}

void RouteSheetTest::cancelledExportWritesNothing()
{
    TestApp app;
    app.Start();
    // No ExportAnswer is set, so each dialog answers empty, as a cancel would.
    for (const char* action : {"ExportPdf1", "ExportCsv1"}) {
        app.Menu<QAction>(action)->trigger();
    }
    // Both actions still asked for a file, once each.
    QCOMPARE(app.Chooser.ExportAsked, 2);
    QVERIFY(app.Presenter.Shown.empty());
    QCOMPARE(QDir(app.Dir().path()).entryList(QDir::Files), QStringList());
}

void RouteSheetTest::previewShowsTheSheetAndPrintingSaysThereIsNoPrinter()
{
    TestApp app;
    app.Start();
    DefineRoutes(app.Config, RouteCount);
    // The PDF of all RouteCount routes fixes the page count, three here, that the preview must
    // match.
    const QString pdf = app.Dir().filePath(QStringLiteral("stejny.pdf"));
    app.Chooser.ExportAnswer = pdf;
    app.Menu<QAction>("ExportPdf1")->trigger();
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("strana 3/3")));

    // A value of -1 shows afterwards that the preview never opened.
    int previewPages = -1;
    bool stayedOpen = false;
    // The callback runs when a modal window shows. Any other modal is closed so that the menu
    // trigger below can return.
    WhenModalOpens([&](QWidget* modal) {
        auto* preview = qobject_cast<RouteSheetPreview*>(modal);
        if (preview == nullptr) {
            modal->close();
            return;
        }
        // The preview lays out its pages only on update, so PageCount is read after it.
        preview->Preview().updatePreview();
        previewPages = preview->PageCount();
        // Printing on a machine without a printer must give the no-printer warning and leave the
        // preview open. That is why visibility is read right after the trigger.
        preview->findChild<QAction*>(QStringLiteral("BtTisk1"))->trigger();
        stayedOpen = preview->isVisible();
        // Closing the preview ends its modal loop, so the trigger at the end of the test returns.
        preview->reject();
    });
    app.Menu<QAction>("TiskPrehledu1")->trigger();

    QCOMPARE(previewPages, 3);
    QVERIFY(stayedOpen);
    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QCOMPARE(app.Presenter.Shown[0].Text, QString::fromUtf8(NoPrinterText));
}

void RouteSheetTest::originFollowsTheStatusLine()
{
    EditStatus status;
    // With nothing loaded there is no file name, and the version string given is not used.
    SheetOrigin origin = SheetOriginOf(status, QStringLiteral("??"));
    QVERIFY(!origin.FromModule);
    QCOMPARE(origin.FileName, std::string());

    // Editing after a load keeps the loaded file's name as the origin.
    status.FileLoaded("a.txt");
    status.Edited();
    origin = SheetOriginOf(status, QStringLiteral("??"));
    QVERIFY(!origin.FromModule);
    QCOMPARE(origin.FileName, std::string("a.txt"));

    // After reading from the module, the file name is dropped and the version is taken with its
    // spaces trimmed.
    status.ReadFromModule();
    origin = SheetOriginOf(status, QStringLiteral(" V2.41 "));
    QVERIFY(origin.FromModule);
    QCOMPARE(origin.FileName, std::string());
    QCOMPARE(origin.ModuleVersion, std::string("V2.41"));
}

void RouteSheetTest::planStandsOnTheFirstPage_data()
{
    QTest::addColumn<QString>("source");
    // "source" picks where a plan could come from, and "shown" says whether the first page must
    // carry the plan heading.
    QTest::addColumn<bool>("shown");
    QTest::newRow("no plan") << "none" << false;
    QTest::newRow("plan of the configuration file") << "remembered" << true;
    QTest::newRow("plan open in its window, unsaved") << "window" << true;
    QTest::newRow("remembered plan file gone") << "gone" << false;
}

void RouteSheetTest::planStandsOnTheFirstPage()
{
    QFETCH(QString, source);
    QFETCH(bool, shown);
    TestApp app;
    app.Start();
    ConfigData routes;
    DefineRoutes(routes, RouteCount);
    const QString configuration = app.Dir().filePath(QStringLiteral("stanice.txt"));
    QVERIFY(SaveConfigFile(configuration.toStdString(), "", routes).ok);
    app.Chooser.OpenAnswer = configuration;
    app.Menu<QAction>("Nast1")->trigger();
    // The macro is a string literal, so it joins the file name at compile time.
    const QString samplePlan = QStringLiteral(VOSKAR_EXAMPLES_DIR "/stanice-zapad.plan");
    if (source == QStringLiteral("remembered") || source == QStringLiteral("gone")) {
        const QString plan = app.Dir().filePath(QStringLiteral("stanice.plan"));
        QVERIFY(QFile::copy(samplePlan, plan));
        // The plan is remembered under the configuration's absolute path in this run's settings.
        // For "gone" the file is then deleted, and the export must leave the plan out rather than
        // fail, as no warning may be shown.
        RememberPlanFileOf(app.SettingsPath(), QFileInfo(configuration).absoluteFilePath().toStdString(), plan);
        if (source == QStringLiteral("gone")) {
            QVERIFY(QFile::remove(plan));
        }
    } else if (source == QStringLiteral("window")) {
        // The plan is put into the open plan window's document without saving, so only the window
        // can supply it.
        app.Menu<QAction>("Kolejiste1")->trigger();
        auto* window = app.Form().findChild<PlanWindow*>(QStringLiteral("PlanForm1"));
        QVERIFY(window != nullptr);
        const PlanReadOutcome read = LoadPlanFile(samplePlan.toStdString());
        QVERIFY(read.ok);
        window->Document().Reset(read.plan, {}, false);
    }
    const QString pdf = app.Dir().filePath(QStringLiteral("prehled.pdf"));
    app.Chooser.ExportAnswer = pdf;
    app.Menu<QAction>("ExportPdf1")->trigger();
    QVERIFY(app.Presenter.Shown.empty());

    const auto planHeading = WordOnFirstPage(pdf, QStringLiteral("Kolejiště"));
    const auto routesHeading = WordOnFirstPage(pdf, QStringLiteral("Vlakové"));
    QVERIFY(routesHeading.has_value());
    QCOMPARE(planHeading.has_value(), shown);
    if (shown) {
        // The drawing fills the band between its heading and the routes, at least 40 mm high.
        QVERIFY(routesHeading->first - planHeading->second > 40 / 25.4 * 72);
        // Six points are kept off each end so the headings' own glyphs are not counted. More than
        // half of the remaining rows must hold ink.
        QVERIFY(DrawnRowsOfFirstPage(pdf, planHeading->second + 6, routesHeading->first - 6) > 0.5);
    }

    // However many pages the plan takes, each says which of how many it is, as the preview counts.
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // pdftotext ends each page with a form feed. Skipping empty parts drops the empty piece after
    // the last one, so the count equals the number of pages.
    const int count = static_cast<int>(pages.size());
    for (int page = 1; page <= count; ++page) {
        QVERIFY2(pages[page - 1].contains(QStringLiteral("strana %1/%2").arg(page).arg(count)),
                 qPrintable(pages[page - 1]));
    }
    // Every modal is closed here after the count is read, so the preview never waits for input.
    int previewPages = -1;
    WhenModalOpens([&](QWidget* modal) {
        if (auto* preview = qobject_cast<RouteSheetPreview*>(modal)) {
            preview->Preview().updatePreview();
            previewPages = preview->PageCount();
        }
        modal->close();
    });
    app.Menu<QAction>("TiskPrehledu1")->trigger();
    QCOMPARE(previewPages, count);
}

// The user's own folders stay untouched: everything the program might write goes to a folder of
// this run.
int main(int argc, char** argv)
{
    // The folder and everything in it are removed when main returns.
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        // Only the owner gets access, since Qt warns about a runtime folder with wider
        // permissions.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The variables are set before QApplication exists, so Qt's standard locations already
        // resolve into the temporary folder.
        qputenv(name, QFile::encodeName(folder));
    }
    QApplication app(argc, argv);
    RouteSheetTest test;
    // qExec runs the private slots in the order they are declared, and the command line can pick
    // single tests or rows.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_route_sheet.moc"
