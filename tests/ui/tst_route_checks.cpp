// The route checks in the main window: the count on the status line, the marks in the grid's row
// headers, the list of findings and a finding opening its route in the route dialog, and the
// list following the mend.

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "DLGsetCesta1.h"
#include "config_file.h"
#include "overview.h"
#include "route_check_list.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Tests the route-check feature of the main window: a configuration with known mistakes is saved,
// then loaded through the menu. The tests then compare the status-line count, the grid's
// vertical-header marks and the rows of the findings list. Opening a finding runs the route dialog
// through InRouteDialog, which acts on it inside WhenModalOpens and rejects it unless the action
// already closed it. Changes made in that dialog must update the list, the count and the marks at
// once, and a cancelled dialog must change nothing. TrainRoute builds one enabled train route from
// one button to another.
TRouteDef TrainRoute(int from, int to)
{
    TRouteDef r;
    r.ButtonFrom = from;
    r.ButtonTo = to;
    r.TrainEnabled = true;
    r.Signal1 = 1;
    r.Signal1Code = 3;  // "VOLNO"
    r.SwitchPos[0] = 1;
    return r;
}

// Two routes for TL1 -> TL2 and, as route 5, "VOLNO" over a diverging point.
ConfigData TwoMistakes()
{
    ConfigData config;
    // Routes 1 and 2 share buttons TL1 and TL2 and differ only in Track; this is the collision
    // error that names both routes.
    config.ReplaceRoute(1, TrainRoute(1, 2));
    TRouteDef second = TrainRoute(1, 2);
    second.Track = 3;
    config.ReplaceRoute(2, second);
    TRouteDef diverging = TrainRoute(3, 4);
    // Index 1 is the point named Vyhybka 2 in AspectLine. Value 2 there is the diverging position
    // that turns route 5's VOLNO into a warning.
    diverging.SwitchPos[1] = 2;
    config.ReplaceRoute(5, diverging);
    return config;
}

const QString CollisionLine =
    QStringLiteral("chyba: cesta 1, 2: stejná tlačítka ODKUD TL1 a KAM TL2 volají různé cesty");
const QString AspectLine =
    QStringLiteral("upozornění: cesta 5: Návěst 1 ukazuje VOLNO, ale cesta vede do ODBOČ (Vyhybka 2)");

void Load(TestApp& app, const ConfigData& config)
{
    // The file is saved, and the chooser's answer makes the Nast1 menu action load it. A failed
    // save ends only this helper through QVERIFY, so the caller goes on.
    const QString path = app.Dir().filePath(QStringLiteral("stanice.txt"));
    QVERIFY(SaveConfigFile(path.toStdString(), path.toStdString(), config).ok);
    app.Chooser.OpenAnswer = path;
    app.Menu<QAction>("Nast1")->trigger();
}

QPushButton* CountButton(TestApp& app)
{
    return app.Form().statusBar()->findChild<QPushButton*>(QStringLiteral("BTkontrola1"));
}

RouteCheckList* List(TestApp& app)
{
    return app.Form().findChild<RouteCheckList*>(QStringLiteral("KontrolaCest1"));
}

QStringList ListRows(TestApp& app)
{
    QStringList rows;
    const QTreeWidget& list = List(app)->List();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
    }
    return rows;
}

QVariant Mark(TestApp& app, int route, int role)
{
    // Header rows are zero-based, so route n is header row n-1.
    return app.Control<QTableView>("Table1")->model()->headerData(route - 1, Qt::Vertical, role);
}

// Lets act work on the route dialog that the next step opens; the dialog is cancelled unless act
// ends it. Gives the dialog's caption.
QString InRouteDialog(const std::function<void(TCestaForm1&)>& act, const std::function<void()>& open)
{
    QString caption;
    WhenModalOpens([&](QWidget* modal) {
        // Any other modal is not acted on but is still rejected below if it is left open.
        if (auto* dialog = qobject_cast<TCestaForm1*>(modal)) {
            caption = dialog->windowTitle();
            act(*dialog);
        }
        if (modal->isVisible()) {
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    open();
    return caption;
}

void DoubleClickRow(QTreeWidget& list, int row)
{
    // A single click first makes the finding current before the double click opens it.
    const QPoint point = list.visualItemRect(list.topLevelItem(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
}

}  // namespace

class RouteChecksTest final : public QObject {
    Q_OBJECT

private slots:
    void menuItemEndsConfigurationAfterItsSeparator();
    void countAndMarksFollowTheFindings();
    void doubleClickOpensTheRouteAndTheMendClearsTheFinding();
    void enterOpensTheFindingsRoute();
    void soundConfigurationShowsNothing();
};

void RouteChecksTest::menuItemEndsConfigurationAfterItsSeparator()
{
    TestApp app;
    app.Start();
    auto* menu = app.Form().menuBar()->findChild<QMenu*>(QStringLiteral("Konfigurace1"));
    QVERIFY(menu != nullptr);
    QStringList names;
    for (const QAction* action : menu->actions()) {
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    // The new check item comes after the last separator, just before Kolejiste1.
    QCOMPARE(names, QStringList({"Konfiguracevhybek1", "Definicecesty1", "Kopiecesty2", "Zruencesty1", "-",
                                 "Manulnzen1", "Testnastavencesty1", "-", "KontrolaCest1", "Kolejiste1"}));
    QCOMPARE(app.Menu<QAction>("KontrolaCest1")->text(), QStringLiteral("Kontrola &cest…"));
    QCOMPARE(app.Menu<QAction>("Kolejiste1")->text(), QStringLiteral("Kole&jiště…"));

    app.Menu<QAction>("KontrolaCest1")->trigger();
    QVERIFY(List(app)->isVisible());
    QVERIFY(!List(app)->isModal());
    // With nothing loaded the list opens empty.
    QCOMPARE(List(app)->List().topLevelItemCount(), 0);
}

void RouteChecksTest::countAndMarksFollowTheFindings()
{
    TestApp app;
    app.Start();
    Load(app, TwoMistakes());

    QPushButton* count = CountButton(app);
    QVERIFY(!count->isHidden());
    // The pair of colliding routes counts as one error, and route 5 gives one warning.
    QCOMPARE(count->text(), QStringLiteral("Kontrola: 1 chyba, 1 upozornění"));

    // The marks say what was found; the cells stay the grid's own.
    QVERIFY(!app.Control<QTableView>("Table1")->verticalHeader()->isHidden());
    QCOMPARE(Mark(app, 1, Qt::ToolTipRole).toString(), CollisionLine);
    QCOMPARE(Mark(app, 2, Qt::AccessibleDescriptionRole).toString(), CollisionLine);
    QCOMPARE(Mark(app, 2, Qt::AccessibleTextRole).toString(), QStringLiteral("chyba"));
    QCOMPARE(Mark(app, 5, Qt::ToolTipRole).toString(), AspectLine);
    QCOMPARE(Mark(app, 5, Qt::AccessibleTextRole).toString(), QStringLiteral("upozornění"));
    // Route 3 is undefined, so its header has no text and no icon.
    QVERIFY(!Mark(app, 3, Qt::ToolTipRole).isValid());
    QVERIFY(Mark(app, 1, Qt::DecorationRole).isValid());
    QVERIFY(!Mark(app, 3, Qt::DecorationRole).isValid());
    QAbstractItemModel* model = app.Control<QTableView>("Table1")->model();
    // The grid cells for route 1 must still match OverviewRowTexts; the finding shows only in the
    // header.
    const OverviewRow texts = OverviewRowTexts(1, app.Config.Routes()[0]);
    for (int column = 0; column < OverviewColumnCount; ++column) {
        QCOMPARE(model->index(0, column).data().toString(), QString::fromStdString(texts[column]));
    }

    // A click on the count opens the list, ordered by route.
    QTest::mouseClick(count, Qt::LeftButton);
    QVERIFY(List(app)->isVisible());
    QCOMPARE(ListRows(app),
             QStringList({QStringLiteral("chyba|1, 2|stejná tlačítka ODKUD TL1 a KAM TL2 volají různé cesty"),
                          QStringLiteral("upozornění|5|Návěst 1 ukazuje VOLNO, ale cesta vede do ODBOČ (Vyhybka 2)")}));
    QVERIFY(app.Presenter.Shown.empty());  // nothing is refused or asked because of a finding
}

void RouteChecksTest::doubleClickOpensTheRouteAndTheMendClearsTheFinding()
{
    TestApp app;
    app.Start();
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    Load(app, TwoMistakes());
    app.Menu<QAction>("KontrolaCest1")->trigger();
    QTreeWidget& list = List(app)->List();
    QVERIFY(QTest::qWaitForWindowExposed(List(app)));

    // The second route of the pair gets its own push-button.
    const QString caption = InRouteDialog(
        [](TCestaForm1& dialog) {
            // SEtlac2 opens at route 1's ButtonTo (2). Setting it to 6 makes route 1 differ from
            // route 2, so the collision goes away.
            QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("SEtlac2"))->value(), 2);
            dialog.findChild<QSpinBox*>(QStringLiteral("SEtlac2"))->setValue(6);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtOK1")), Qt::LeftButton);
        },
        [&] { DoubleClickRow(list, 0); });

    QCOMPARE(caption, QStringLiteral("Konfigurace traťové cesty č.1"));  // the finding's first route
    QCOMPARE(app.Form().SelectedRoute(), 1);
    QCOMPARE(app.Config.Routes()[0].ButtonTo, 6);
    QCOMPARE(ListRows(app),
             QStringList({QStringLiteral("upozornění|5|Návěst 1 ukazuje VOLNO, ale cesta vede do ODBOČ (Vyhybka 2)")}));
    // The count drops to zero errors and keeps the warning.
    QCOMPARE(CountButton(app)->text(), QStringLiteral("Kontrola: 0 chyb, 1 upozornění"));
    QVERIFY(!Mark(app, 1, Qt::ToolTipRole).isValid());
    QVERIFY(!Mark(app, 2, Qt::ToolTipRole).isValid());

    // Cancelling a route dialog opened from the list changes nothing.
    const ImageBytes before = app.Config.ModuleImage();
    // After the mend, row 0 is route 5's warning.
    const QString second = InRouteDialog([](TCestaForm1&) {}, [&] { DoubleClickRow(list, 0); });
    QCOMPARE(second, QStringLiteral("Konfigurace traťové cesty č.5"));
    QVERIFY(app.Config.ModuleImage() == before);
    QCOMPARE(list.topLevelItemCount(), 1);
}

void RouteChecksTest::enterOpensTheFindingsRoute()
{
    TestApp app;
    app.Start();
    Load(app, TwoMistakes());
    app.Menu<QAction>("KontrolaCest1")->trigger();
    QTreeWidget& list = List(app)->List();
    // Row 1 is route 5's warning, so Enter must open route 5.
    list.setCurrentItem(list.topLevelItem(1));

    const QString caption = InRouteDialog([](TCestaForm1&) {}, [&] { QTest::keyClick(&list, Qt::Key_Return); });

    QCOMPARE(caption, QStringLiteral("Konfigurace traťové cesty č.5"));
    QVERIFY(List(app)->isVisible());  // Enter chose a finding; it did not close the list
}

void RouteChecksTest::soundConfigurationShowsNothing()
{
    TestApp app;
    app.Start();
    ConfigData config;
    config.ReplaceRoute(1, TrainRoute(1, 2));
    Load(app, config);
    // With no findings both the count button and the header marks are hidden.
    QVERIFY(CountButton(app)->isHidden());
    QVERIFY(app.Control<QTableView>("Table1")->verticalHeader()->isHidden());

    // A mistake made in the window shows at once, and goes again with the route.
    InRouteDialog(
        [](TCestaForm1& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("CBox1navest"))->setCurrentIndex(0);  // "40km/h"
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtOK1")), Qt::LeftButton);
        },
        [&] { app.Menu<QAction>("Definicecesty1")->trigger(); });
    // Index 0 of the aspect box stores code 1, and this gives one warning at once.
    QCOMPARE(app.Config.Routes()[0].Signal1Code, 1);
    QCOMPARE(CountButton(app)->text(), QStringLiteral("Kontrola: 0 chyb, 1 upozornění"));
    QVERIFY(!CountButton(app)->isHidden());
    QVERIFY(!app.Control<QTableView>("Table1")->verticalHeader()->isHidden());

    // Deleting the only route takes its finding with it, so the count and the marks are hidden
    // again.
    app.Menu<QAction>("Zruencesty1")->trigger();  // the question is answered OK
    QVERIFY(CountButton(app)->isHidden());
    QVERIFY(app.Control<QTableView>("Table1")->verticalHeader()->isHidden());
}

VOSKAR_QTEST_MAIN(RouteChecksTest)
#include "tst_route_checks.moc"
