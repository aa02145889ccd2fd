// The route editors: the route dialog on its own (loading, enabling, refusals, write-back, bad
// input) and through the main window (double-click, copy, clear, saving after them, the status
// line).

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <QMap>

#include <algorithm>
#include <functional>

#include "DLGcopyCesta.h"
#include "DLGsetCesta1.h"
#include "config_file.h"
#include "overview.h"
#include "peripheral_block.h"
#include "radio_group.h"
#include "route_slots.h"
#include "sample_routes.h"
#include "status_line.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

// Registering these types with Qt's meta-type system lets them be used as typed data-table columns
// (QTest::addColumn<TRouteDef> and the like) and read back with QFETCH. Without it those columns
// would not compile.
Q_DECLARE_METATYPE(voskar::TRouteDef)
Q_DECLARE_METATYPE(voskar::MessageAnswer)
Q_DECLARE_METATYPE(voskar::MessageButtons)

namespace {

// A route that passes every check, with room to break each.
TRouteDef ValidRoute()
{
    // Each field is set so that no refusal fires. The buttons differ (2 and 3), the signals differ
    // (4 and 5), and a train route type is set. Tests copy this route and change one field to
    // provoke a single refusal, for example ButtonFrom = ButtonTo = 5.
    TRouteDef r;
    r.ButtonFrom = 2;
    r.ButtonTo = 3;
    r.TrainEnabled = true;
    r.Signal1 = 4;
    r.Signal1Code = 1;
    r.Signal2 = 5;
    r.Signal2Code = 2;
    r.Track = 2;
    r.AutoCancelSignal = true;
    r.SignalCancelSensor = 3;
    r.AutoCancelRoute = true;
    r.RouteCancelSensor = 20;
    return r;
}

// The object names of the route dialog's controls: 6 fixed names, 3 per index for 8 indices, 16
// relay boxes and 12 more, 58 in all. AllShown walks them in this fixed order, so two snapshots
// can be compared element by element.
QStringList ControlNames()
{
    QStringList names{"SEtlac1", "SEtlac2", "ChBcestaENA", "ChBposunENA", "SEkolej", "CBvjezd"};
    // For each k from 1 to 8 this adds CBdet<k>, CBdetR<k> and RGvyh<k>. For example, k = 3 gives
    // CBdet3, CBdetR3 and RGvyh3.
    for (int k = 1; k <= 8; ++k) {
        names << QStringLiteral("CBdet%1").arg(k) << QStringLiteral("CBdetR%1").arg(k)
              << QStringLiteral("RGvyh%1").arg(k);
    }
    for (int k = 1; k <= 16; ++k) {
        names << QStringLiteral("CBrele%1").arg(k);
    }
    names << "SEnav1"
          << "SEnav2"
          << "CBox1navest"
          << "CBox2navest"
          << "CBopakNav1"
          << "CBopakNav2"
          << "CBox1navestREM"
          << "CheBsnNVena"
          << "CBsenzNV"
          << "CheBsnCESena"
          << "CBsenzCES"
          << "CBsnPOSUNena";
    return names;
}

// findChild searches the whole subtree by object name. A miss returns nullptr with a warning
// instead of failing the test. Callers decide what a miss means: Shows turns it into "missing",
// and the naming test turns it into a failed QVERIFY2 that names the control.
template <typename T = QWidget>
T* Child(QWidget* parent, const QString& name)
{
    T* child = parent->findChild<T*>(name);
    if (child == nullptr) {
        qWarning("no control %s", qPrintable(name));
    }
    return child;
}

// What a control shows, in a few letters: "7", "[x]", "14 \"Rem:N15\"", "item 2", with " off"
// when it is disabled.
QString Shows(QWidget* control)
{
    QString shown;
    // The casts are tried in order: spin box, check box, combo box, RadioGroup. Any other widget
    // type leaves the text empty, and only the " off" suffix can appear. For example, a disabled
    // combo at index 9 with text Rem:SN2 gives `9 "Rem:SN2" off`.
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        shown = QString::number(spin->value());
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        shown = box->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        shown = QStringLiteral("%1 \"%2\"").arg(list->currentIndex()).arg(list->currentText());
    } else if (auto* group = qobject_cast<RadioGroup*>(control)) {
        shown = QStringLiteral("item %1").arg(group->ItemIndex());
    }
    // isEnabled is false when the widget or any of its ancestors is disabled, so " off" also
    // reflects a disabled container.
    return control->isEnabled() ? shown : shown + QStringLiteral(" off");
}

// A missing control yields the word "missing" rather than a null dereference. A comparison against
// an expected string then fails and shows the name.
QString Shows(QWidget* dialog, const QString& name)
{
    QWidget* control = Child(dialog, name);
    return control != nullptr ? Shows(control) : QStringLiteral("missing");
}

// Builds "name=shown" for every control in ControlNames order. Tests take this as a snapshot
// before some action and compare it afterwards: a refusal, minimising, or reopening the dialog.
QStringList AllShown(QWidget* dialog)
{
    QStringList shown;
    for (const QString& name : ControlNames()) {
        shown << name + QLatin1Char('=') + Shows(dialog, name);
    }
    return shown;
}

QTabWidget* Tabs(QWidget* dialog)
{
    return Child<QTabWidget>(dialog, QStringLiteral("PageC1"));
}

// The dialog shown without a modal loop of its own, as the tests of the dialog alone use it.
TCestaForm1& ShowDialog(TestApp& app, const TRouteDef& route, int relay15Role = RouteRelay,
                        int relay16Role = RouteRelay)
{
    // The dialog object belongs to the main form and is reused by every call, so whatever it keeps
    // between shows (such as the current tab) carries over. The number 5 is the route number that
    // appears in the window title. Both relay roles default to RouteRelay, which leaves CBrele15
    // and CBrele16 enabled.
    TCestaForm1& dialog = app.Form().CestaForm1();
    dialog.SetRoute(5, route, relay15Role, relay16Role);
    // show() returns at once, with no modal loop. Each test that uses this must end the dialog
    // itself, by clicking OK or calling reject().
    dialog.show();
    return dialog;
}

void ClickOk(QWidget* dialog)
{
    // A real mouse click goes through the button, so the dialog's own OK handler runs, with its
    // checks and any refusal message.
    QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("BtOK1")), Qt::LeftButton);
}

// Types text into a field as the user would: the field's old text selected and replaced.
void TypeInto(QWidget* dialog, const QString& name, const QString& text)
{
    QWidget* control = Child(dialog, name);
    // Tab 0 is made current first, then the loop switches to the page that contains the control.
    // This keeps the field on a visible page before it is given focus. If no page contains it, tab
    // 0 stays current.
    Tabs(dialog)->setCurrentWidget(Tabs(dialog)->widget(0));
    for (int tab = 0; tab < Tabs(dialog)->count(); ++tab) {
        if (Tabs(dialog)->widget(tab)->isAncestorOf(control)) {
            Tabs(dialog)->setCurrentIndex(tab);
        }
    }
    // Spin boxes and editable combo boxes each hold an inner QLineEdit, and that is what receives
    // the keys. Select-all followed by Delete empties the field. keyClicks then types one
    // character at a time, so validators see each keystroke, as they would from a user.
    QLineEdit* edit = control->findChild<QLineEdit*>();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Opens the route dialog through the main window's handler and lets act work on it; act ends it,
// or it is cancelled afterwards.
void EditSelectedRoute(TestApp& app, const std::function<void(TCestaForm1&)>& act,
                       const std::function<void()>& open = {})
{
    // The handler is registered before the dialog is opened, because opening it runs the dialog
    // modally and the call does not return until the dialog ends. A modal that is not the route
    // dialog skips act. Any modal still visible afterwards is rejected, which lets the opening
    // call return.
    WhenModalOpens([act](QWidget* modal) {
        auto* dialog = qobject_cast<TCestaForm1*>(modal);
        if (dialog != nullptr) {
            act(*dialog);
        }
        if (modal->isVisible()) {
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    // The double-click test passes its own opener (a cell, a header or the menu). Every other
    // caller opens the dialog through the Definicecesty1 menu action.
    if (open) {
        open();
    } else {
        app.Menu<QAction>("Definicecesty1")->trigger();
    }
}

void CopyFrom(TestApp& app, const std::function<void(TKopieCestForm1&)>& act)
{
    // Same pattern as EditSelectedRoute, but for the copy dialog, which is always opened through
    // the Kopiecesty2 action.
    WhenModalOpens([act](QWidget* modal) {
        auto* dialog = qobject_cast<TKopieCestForm1*>(modal);
        if (dialog != nullptr) {
            act(*dialog);
        }
        if (modal->isVisible()) {
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    app.Menu<QAction>("Kopiecesty2")->trigger();
}

// Route numbers start at 1 and table rows at 0, so route 5 is read from row 4. Every column's
// display text is collected in column order.
QStringList RowTexts(TestApp& app, int routeNumber)
{
    QAbstractItemModel* model = app.Control<QTableView>("Table1")->model();
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column) {
        texts << model->index(routeNumber - 1, column).data().toString();
    }
    return texts;
}

// Converts the expected texts of one overview row from std::string so they can be compared
// directly with RowTexts.
QStringList ExpectedRowTexts(int routeNumber, const TRouteDef& route)
{
    QStringList texts;
    for (const std::string& text : OverviewRowTexts(routeNumber, route)) {
        texts << QString::fromStdString(text);
    }
    return texts;
}

RouteSlot SlotInImage(const ImageBytes& image, int routeNumber)
{
    RouteSlot slot{};
    // The slot is zeroed first, then RouteSlotSize bytes are copied from the route's address in
    // the image. The result can be compared with PackRoute of a route.
    std::copy_n(image.begin() + RouteSlotAddress(routeNumber), RouteSlotSize, slot.begin());
    return slot;
}

// Routes 1..6 defined, route 2 and route 5 different in every column.
void StartWithRoutes(TestApp& app)
{
    // Route n gets buttons n and n+7, so route 5 has 5 and 12. Several tests rely on that 12.
    // Route 2 is then replaced by FullRoute. The table is refreshed after these direct changes to
    // the configuration, and route 5 ends up selected.
    app.Start();
    for (int n = 1; n <= 6; ++n) {
        TRouteDef route = ValidRoute();
        route.ButtonFrom = n;
        route.ButtonTo = n + 7;
        app.Config.ReplaceRoute(n, route);
    }
    app.Config.ReplaceRoute(2, FullRoute());
    app.Form().RefreshRouteTable();
    app.Form().SelectRoute(5);
}

QString StatusText(TestApp& app)
{
    // LBsoubor1 is the main form's label that the status-line tests read.
    return app.Form().findChild<QLabel*>(QStringLiteral("LBsoubor1"))->text();
}

}  // namespace

// Each slot ending in _data supplies rows to the slot with the same name without the suffix. QTest
// runs that test once per row.
class RouteEditorsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogHasEveryControlNamedAndReachable();
    void loadingShowsEveryFieldAndOkWritesItBack_data();
    void loadingShowsEveryFieldAndOkWritesItBack();
    void enablingRules_data();
    void enablingRules();
    void relayRolesDecideR15AndR16_data();
    void relayRolesDecideR15AndR16();
    void unusualValuesShowAndWriteBack_data();
    void unusualValuesShowAndWriteBack();
    void repeatOfTheFollowingSignal_data();
    void repeatOfTheFollowingSignal();
    void refusalsKeepTheDialogOpen_data();
    void refusalsKeepTheDialogOpen();
    void activeTabSurvivesButNothingElse();
    void restoreAfterMinimisingKeepsTheEntries();

    void spinEditsTakeBadText_data();
    void spinEditsTakeBadText();
    void listsTakeFreeText_data();
    void listsTakeFreeText();

    void doubleClickEditsTheSelectedRoute_data();
    void doubleClickEditsTheSelectedRoute();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void packedSlotBeyondTheControlsChangesOnlyItsRoute();
    void copyOverwritesTheSelectedRoute();
    void copyDialogKeepsItsNumber();
    void copySourceStaysWithinTheRoutes_data();
    void copySourceStaysWithinTheRoutes();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void saveAfterAnEditWritesTheChangedSlot_data();
    void saveAfterAnEditWritesTheChangedSlot();
    void statusLineFollowsEditsSavesLoadsAndReads();
    void okThatChangesNothingLeavesTheFileSaved_data();
    void okThatChangesNothingLeavesTheFileSaved();
    void routeReplacedWhileOpenAsksWhichStays_data();
    void routeReplacedWhileOpenAsksWhichStays();
};

// --- The dialog alone ---------------------------------------------------------------------------

void RouteEditorsTest::dialogHasEveryControlNamedAndReachable()
{
    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, FullRoute());

    // The number 5 passed to SetRoute in ShowDialog appears at the end of the title. The flag
    // check requires that neither a minimise nor a maximise button is requested.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Konfigurace traťové cesty č.5"));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QTabWidget* tabs = Tabs(&dialog);
    QCOMPARE(tabs->count(), 3);
    const QStringList captions{"Sekvence tlačítek / kontrola  ", "Poloha  vyhýbek / relé  ", " Signalizace návěstí "};
    for (int tab = 0; tab < 3; ++tab) {
        QCOMPARE(tabs->widget(tab)->objectName(), QStringLiteral("TabSheet%1").arg(tab + 1));
        QCOMPARE(tabs->tabText(tab), captions[tab]);
    }

    // Every control must exist and have either an accessible name or, for buttons, visible text.
    // Every control except a RadioGroup must be reachable with Tab; for the group, its items take
    // focus instead.
    for (const QString& name : ControlNames()) {
        QWidget* control = Child(&dialog, name);
        QVERIFY2(control != nullptr, qPrintable(name));
        const auto* button = qobject_cast<QAbstractButton*>(control);
        QVERIFY2(!control->accessibleName().isEmpty() || (button != nullptr && !button->text().isEmpty()),
                 qPrintable(name));
        if (qobject_cast<RadioGroup*>(control) == nullptr) {
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(name));
        }
    }
    // The five spin boxes each carry a hint tooltip and a minimum of 0. The loop that follows
    // requires every other child widget, including inner ones, to have no tooltip.
    const QList<std::pair<QString, QString>> hints{{"SEtlac1", "Číslo 1. tlačítka, 0=cesta neaktivní"},
                                                   {"SEtlac2", "Číslo 2. tlačítka, 0=cesta neaktivní"},
                                                   {"SEkolej", "Číslo koleje"},
                                                   {"SEnav1", "Vyberte návěst, 0=žádná"},
                                                   {"SEnav2", "Vyberte návěst, 0=žádná"}};
    for (const auto& [name, hint] : hints) {
        QCOMPARE(Child(&dialog, name)->toolTip(), hint);
        QCOMPARE(Child<QSpinBox>(&dialog, name)->minimum(), 0);
    }
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QSpinBox*>(control) == nullptr) {
            QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->objectName()));
        }
    }
    // These maxima are what the bad-input tests clamp to. For example, typing 99 into SEtlac1
    // leaves 14.
    QCOMPARE(Child<QSpinBox>(&dialog, "SEtlac1")->maximum(), 14);
    QCOMPARE(Child<QSpinBox>(&dialog, "SEkolej")->maximum(), 7);
    QCOMPARE(Child<QSpinBox>(&dialog, "SEnav2")->maximum(), 15);

    // CBox1navestREM has 33 items. Index 0 is Rem:N1 and index 15 is N1, so indices 15 to 29 run
    // from N1 to N15, and later rows use 17 for N3 and 29 for N15. Indices 30 and 32 are the two
    // fixed aspects.
    auto* next = Child<QComboBox>(&dialog, "CBox1navestREM");
    QCOMPARE(next->count(), 33);
    QCOMPARE(next->itemText(0), QStringLiteral("Rem:N1"));
    QCOMPARE(next->itemText(15), QStringLiteral("N1"));
    QCOMPARE(next->itemText(30), QStringLiteral("vždy STŮJ"));
    QCOMPARE(next->itemText(32), QStringLiteral("vždy VOLNO"));
    // Both sensor lists have 32 items, indices 0 to 31, so a stored sensor of 32 has no item.
    // Other rows show CBsenzNV index 3 as SN4 and index 9 as Rem:SN2, and CBsenzCES index 17 as
    // /SN2 and index 20 as /SN5.
    auto* dropSignal = Child<QComboBox>(&dialog, "CBsenzNV");
    auto* cancelRoute = Child<QComboBox>(&dialog, "CBsenzCES");
    QCOMPARE(dropSignal->count(), 32);
    QCOMPARE(cancelRoute->count(), 32);
    QCOMPARE(dropSignal->itemText(24), QStringLiteral("Rem:DET1"));
    QCOMPARE(cancelRoute->itemText(16), QStringLiteral("/SN1"));
    QCOMPARE(cancelRoute->itemText(31), QStringLiteral("/Rem:SN8"));
    auto* aspect = Child<QComboBox>(&dialog, "CBox2navest");
    QCOMPARE(aspect->itemText(1), QStringLiteral("přivolávací n."));
    // A placeholder shows in an editable combo whose index is -1, so an unset value shows a hint
    // rather than a blank field.
    QCOMPARE(aspect->lineEdit()->placeholderText(), QStringLiteral("kód návěsti"));
    QCOMPARE(next->lineEdit()->placeholderText(), QStringLiteral("číslo návěsti"));
    QCOMPARE(dropSignal->lineEdit()->placeholderText(), QStringLiteral("snímač"));

    // The point groups' items 1 and 2 carry the two position texts. Item 0 is what an unset
    // position of 0 shows. Relays 13 and 14 and the OK button are the only controls here checked
    // to be bold.
    auto* points = Child<RadioGroup>(&dialog, "RGvyh8");
    QCOMPARE(points->title(), QStringLiteral("Vyhybka 8"));
    QCOMPARE(points->Item(1)->text(), QStringLiteral("ROVNĚ"));
    QCOMPARE(points->Item(2)->text(), QStringLiteral("ODBOČ"));
    QVERIFY(Child<QCheckBox>(&dialog, "CBrele13")->font().bold());
    QVERIFY(Child<QCheckBox>(&dialog, "CBrele14")->font().bold());
    QVERIFY(!Child<QCheckBox>(&dialog, "CBrele12")->font().bold());
    QVERIFY(Child<QPushButton>(&dialog, "BtOK1")->font().bold());
    QCOMPARE(Child<QPushButton>(&dialog, "Button1")->text(), QStringLiteral("Cancel"));
    dialog.reject();
}

void RouteEditorsTest::loadingShowsEveryFieldAndOkWritesItBack_data()
{
    QTest::addColumn<TRouteDef>("route");
    // Only the controls listed in a row are checked. Each entry is in the "name=shown" form that
    // Shows produces.
    QTest::addColumn<QStringList>("shown");  // name=shown, for the controls this route sets

    QTest::newRow("full route") << FullRoute()
                                << QStringList{"SEtlac1=14",
                                               "SEtlac2=3",
                                               "SEkolej=7",
                                               "CBvjezd=[x]",
                                               "RGvyh1=item 0",
                                               "RGvyh2=item 1",
                                               "RGvyh3=item 2",
                                               "RGvyh8=item 1",
                                               "CBdet1=[ ]",
                                               "CBdet2=[x]",
                                               "CBdetR1=[x]",
                                               "CBdetR2=[ ]",
                                               "CBdetR8=[x]",
                                               "CBrele1=[x]",
                                               "CBrele2=[ ]",
                                               "CBrele9=[x]",
                                               "CBrele15=[x]",
                                               "CBrele16=[x]",
                                               "ChBcestaENA=[x]",
                                               "ChBposunENA=[x]",
                                               "CBox1navestREM=14 \"Rem:N15\"",
                                               "SEnav1=15",
                                               "SEnav2=2",
                                               "CBox1navest=2 \"VOLNO\"",
                                               "CBox2navest=1 \"přivolávací n.\"",
                                               "CBopakNav1=[x]",
                                               "CBopakNav2=[x]",
                                               "CheBsnNVena=[x]",
                                               "CheBsnCESena=[x]",
                                               "CBsnPOSUNena=[x]",
                                               "CBsenzNV=31 \"Rem:DET8\"",
                                               "CBsenzCES=17 \"/SN2\""};
    // Disabled controls keep their values, and OK writes them back.
    TRouteDef idle = FullRoute();
    // With both automatic cancels off, signal 2 cleared and track 1, the dependent controls are
    // disabled but keep their values. For example, SignalCancelSensor 9 shows `9 "Rem:SN2" off`.
    // Signal2Code 0 shows index -1, because the list index is the code minus 1.
    idle.AutoCancelSignal = false;
    idle.AutoCancelRoute = false;
    idle.SignalCancelSensor = 9;
    idle.NextSignal = 16;
    idle.Signal2 = 0;
    idle.Signal2Code = 0;
    idle.Track = 1;
    idle.EntryDirection = false;
    QTest::newRow("dependent values behind cleared flags") << idle
                                                           << QStringList{"CBvjezd=[ ]",
                                                                          "CheBsnNVena=[ ]",
                                                                          "CBsenzNV=9 \"Rem:SN2\" off",
                                                                          "CheBsnCESena=[ ]",
                                                                          "CBsenzCES=17 \"/SN2\" off",
                                                                          "CBsnPOSUNena=[x] off",
                                                                          "SEnav2=0",
                                                                          "CBox2navest=-1 \"\" off",
                                                                          "CBopakNav2=[x] off",
                                                                          "CBox1navestREM=16 \"N2\""};
}

void RouteEditorsTest::loadingShowsEveryFieldAndOkWritesItBack()
{
    QFETCH(TRouteDef, route);
    QFETCH(QStringList, shown);

    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, route);
    // The name is cut from the entry and the full entry is rebuilt, so a failure reports the
    // control's name together with what it showed.
    for (const QString& entry : shown) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + QLatin1Char('=') + Shows(&dialog, name), entry);
    }

    // OK with no edits must pass every check and close the dialog as accepted. The written route
    // must equal the loaded one field for field, including values behind disabled controls.
    ClickOk(&dialog);

    QVERIFY(app.Presenter.Shown.empty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Route() == route);
}

void RouteEditorsTest::enablingRules_data()
{
    QTest::addColumn<QString>("control");
    // Values are applied in order, so {0, 9} first disables the dependents and then enables them
    // again. This checks that disabling keeps their values: the code stays at index 0, "40km/h",
    // which comes from ValidRoute's Signal1Code 1.
    QTest::addColumn<QList<int>>("values");  // spin values, or 1/0 for checking/unchecking a box
    QTest::addColumn<QStringList>("dependents");
    QTest::addColumn<QString>("shown");  // what each dependent shows afterwards

    QTest::newRow("SEnav1 to 0") << "SEnav1" << QList<int>{0} << QStringList{"CBox1navest", "CBopakNav1"}
                                 << QStringList{"0 \"40km/h\" off", "[ ] off"}.join('|');
    QTest::newRow("SEnav1 to 0 and 9") << "SEnav1" << QList<int>{0, 9} << QStringList{"CBox1navest", "CBopakNav1"}
                                       << QStringList{"0 \"40km/h\"", "[ ]"}.join('|');
    QTest::newRow("SEnav2 to 0") << "SEnav2" << QList<int>{0} << QStringList{"CBox2navest", "CBopakNav2"}
                                 << QStringList{"1 \"přivolávací n.\" off", "[ ] off"}.join('|');
    QTest::newRow("SEnav2 to 0 and 1") << "SEnav2" << QList<int>{0, 1} << QStringList{"CBox2navest", "CBopakNav2"}
                                       << QStringList{"1 \"přivolávací n.\"", "[ ]"}.join('|');
    // The test sets EntryDirection on the route, so CBvjezd starts checked. Track 0 disables the
    // box but leaves the mark, and track 6 enables it again still checked.
    QTest::newRow("SEkolej to 0 keeps the mark")
        << "SEkolej" << QList<int>{0} << QStringList{"CBvjezd"} << QStringLiteral("[x] off");
    QTest::newRow("SEkolej to 0 and 6") << "SEkolej" << QList<int>{0, 6} << QStringList{"CBvjezd"}
                                        << QStringLiteral("[x]");
    QTest::newRow("CheBsnNVena off") << "CheBsnNVena" << QList<int>{0} << QStringList{"CBsenzNV"}
                                     << QStringLiteral("3 \"SN4\" off");
    QTest::newRow("CheBsnNVena off and on")
        << "CheBsnNVena" << QList<int>{0, 1} << QStringList{"CBsenzNV"} << QStringLiteral("3 \"SN4\"");
    // Clearing CheBsnCESena disables two dependents: the sensor list, which keeps ValidRoute's
    // sensor 20 (/SN5), and CBsnPOSUNena.
    QTest::newRow("CheBsnCESena off") << "CheBsnCESena" << QList<int>{0} << QStringList{"CBsenzCES", "CBsnPOSUNena"}
                                      << QStringList{"20 \"/SN5\" off", "[ ] off"}.join('|');
    QTest::newRow("CheBsnCESena off and on")
        << "CheBsnCESena" << QList<int>{0, 1} << QStringList{"CBsenzCES", "CBsnPOSUNena"}
        << QStringList{"20 \"/SN5\"", "[ ]"}.join('|');
}

void RouteEditorsTest::enablingRules()
{
    QFETCH(QString, control);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, dependents);
    QFETCH(QString, shown);

    TestApp app;
    app.Start();
    TRouteDef route = ValidRoute();
    route.EntryDirection = true;
    TCestaForm1& dialog = ShowDialog(app, route);

    for (int value : values) {
        // A spin box takes the value directly. A check box is clicked only when its state differs
        // from the wanted one, so 1 always leaves it checked and 0 unchecked, whatever it started
        // as.
        if (auto* spin = dialog.findChild<QSpinBox*>(control)) {
            spin->setValue(value);
        } else if (auto* box = dialog.findChild<QCheckBox*>(control); box->isChecked() != (value != 0)) {
            box->click();
        }
    }
    QStringList actual;
    for (const QString& dependent : dependents) {
        actual << Shows(&dialog, dependent);
    }
    // All dependents are joined with '|' so that one comparison covers them all and the message
    // shows every one.
    QCOMPARE(actual.join('|'), shown);
    dialog.reject();
}

void RouteEditorsTest::relayRolesDecideR15AndR16_data()
{
    QTest::addColumn<int>("role15");
    QTest::addColumn<int>("role16");
    QTest::addColumn<QString>("shown");  // CBrele15|CBrele16
    QTest::addColumn<int>("written");    // RelayMask after OK

    // Mask 0xC001 sets bits 0, 14 and 15. CBrele15 maps to 0x4000 and CBrele16 to 0x8000. For
    // example, an isolated-section role for R15 disables its box and OK writes 0xC001 without
    // 0x4000, which is 0x8001. An unknown role 3 clears both, leaving 0x0001.
    QTest::newRow("both route relays") << int(RouteRelay) << int(RouteRelay) << "[x]|[x]" << 0xC001;
    QTest::newRow("R15 isolated section") << int(IsolatedSection) << int(RouteRelay) << "[ ] off|[x]" << 0x8001;
    QTest::newRow("R16 other role") << int(RouteRelay) << int(BgSwitch) << "[x]|[ ] off" << 0x4001;
    QTest::newRow("unknown role 3") << 3 << 3 << "[ ] off|[ ] off" << 0x0001;
}

void RouteEditorsTest::relayRolesDecideR15AndR16()
{
    QFETCH(int, role15);
    QFETCH(int, role16);
    QFETCH(QString, shown);
    QFETCH(int, written);

    TestApp app;
    app.Start();
    TRouteDef route = ValidRoute();
    route.RelayMask = 0xC001;
    TCestaForm1& dialog = ShowDialog(app, route, role15, role16);
    QCOMPARE(Shows(&dialog, "CBrele15") + '|' + Shows(&dialog, "CBrele16"), shown);

    ClickOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Route().RelayMask, written);
}

void RouteEditorsTest::unusualValuesShowAndWriteBack_data()
{
    QTest::addColumn<TRouteDef>("route");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<TRouteDef>("written");

    const TRouteDef valid = ValidRoute();
    TRouteDef r = valid;
    TRouteDef w = valid;

    // Track 0 disables CBvjezd and shows it unchecked, and the written route takes its entry flag
    // from ValidRoute rather than the true that was loaded.
    r.Track = 0;
    r.EntryDirection = true;
    w.Track = 0;
    QTest::newRow("track 0 with entry") << r << "CBvjezd"
                                        << "[ ] off" << w;

    r = w = valid;
    r.NextSignal = -1;
    w.NextSignal = -1;
    QTest::newRow("next signal -1") << r << "CBox1navestREM"
                                    << "-1 \"\"" << w;

    r = w = valid;
    // Position 3 of points 1 and 8 shows as item 2 and is written back as 2. The other positions
    // stay 0.
    r.SwitchPos = {3, 0, 0, 0, 0, 0, 0, 3};
    w.SwitchPos = {2, 0, 0, 0, 0, 0, 0, 2};
    QTest::newRow("point position 3") << r << "RGvyh1"
                                      << "item 2" << w;

    r = w = valid;
    // With no signal 1, its code list is disabled and shows index -1 even though the code is 3. OK
    // writes both signals and both codes as 0.
    r.Signal1 = 0;
    r.Signal2 = 0;
    r.Signal1Code = 3;
    w.Signal1 = w.Signal2 = w.Signal1Code = 0;
    w.Signal2Code = 0;
    QTest::newRow("signal 1 of 0 hides its code") << r << "CBox1navest"
                                                  << "-1 \"\" off" << w;

    r = w = valid;
    // Sensor 32 lies past the last item (31), so the list shows index -1 and OK writes -1 rather
    // than 32.
    r.SignalCancelSensor = 32;
    w.SignalCancelSensor = -1;
    QTest::newRow("sensor beyond the list") << r << "CBsenzNV"
                                            << "-1 \"\"" << w;

    r = w = valid;
    // A repeat behind the always-clear mode shows unchecked, and OK writes Signal1Repeat as in
    // ValidRoute, while NextSignal is kept.
    r.NextSignal = NextSignalAlwaysClear;
    r.Signal1Repeat = true;
    w.NextSignal = NextSignalAlwaysClear;
    QTest::newRow("repeat behind a fixed aspect") << r << "CBopakNav1"
                                                  << "[ ]" << w;

    r = w = valid;
    r.Signal1 = 0;
    r.Signal2 = 0;
    r.NextSignal = 17;
    r.Signal1Repeat = true;
    w.Signal1 = w.Signal2 = 0;
    w.Signal1Code = w.Signal2Code = 0;
    w.NextSignal = 17;
    QTest::newRow("repeat without signal 1") << r << "CBopakNav1"
                                             << "[ ] off" << w;
}

void RouteEditorsTest::unusualValuesShowAndWriteBack()
{
    QFETCH(TRouteDef, route);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(TRouteDef, written);

    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, route);
    QCOMPARE(Shows(&dialog, control), shown);
    // An editable list that can show index -1 must have a placeholder, so no list is left blank
    // and unexplained.
    if (auto* list = dialog.findChild<QComboBox*>(control)) {
        QVERIFY(!list->lineEdit()->placeholderText().isEmpty());
    }

    ClickOk(&dialog);
    QVERIFY(app.Presenter.Shown.empty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Route() == written);
}

void RouteEditorsTest::repeatOfTheFollowingSignal_data()
{
    // The item indices refer to CBox1navestREM. 30 and 32 are the two fixed aspects, 14 is Rem:N15
    // and 29 is N15. An index of -1 clears the choice.
    QTest::addColumn<int>("nextItem");  // -1: nothing chosen
    QTest::addColumn<bool>("staysChecked");

    QTest::newRow("vždy VOLNO") << 32 << false;
    QTest::newRow("vždy STŮJ") << 30 << false;
    QTest::newRow("nothing chosen") << -1 << false;
    QTest::newRow("Rem:N15") << 14 << true;
    QTest::newRow("N15") << 29 << true;
}

void RouteEditorsTest::repeatOfTheFollowingSignal()
{
    QFETCH(int, nextItem);
    QFETCH(bool, staysChecked);

    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, ValidRoute());
    // The next-signal choice is set before the repeat box is clicked. The dialog undoes the check
    // on a fixed aspect or when nothing is chosen, and keeps it for a numbered signal.
    Child<QComboBox>(&dialog, "CBox1navestREM")->setCurrentIndex(nextItem);
    auto* repeat = Child<QCheckBox>(&dialog, "CBopakNav1");
    repeat->click();
    QCOMPARE(repeat->isChecked(), staysChecked);

    ClickOk(&dialog);
    QCOMPARE(dialog.Route().Signal1Repeat, staysChecked);
}

void RouteEditorsTest::refusalsKeepTheDialogOpen_data()
{
    QTest::addColumn<TRouteDef>("route");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MessageButtons>("buttons");
    // The dialog is on tab 1 when OK is pressed. A row expecting 1 means the refusal did not move
    // it. Rows expecting 0 or 2 mean the refusal switched to the page holding the faulty field.
    QTest::addColumn<int>("tab");  // the dialog is on tab 1 (the second) when OK is pressed

    const TRouteDef valid = ValidRoute();
    const QString check1 = QStringLiteral("Cesta  není aktivní, neplatný kód tlačítka ODKUD, KAM !!");
    // An empty route is refused with OK and Cancel buttons, and the dialog stays open whichever of
    // the two is chosen.
    QTest::newRow("1 empty slot, OK") << EmptyRoute << MessageAnswer::Ok << check1 << MessageButtons::OkCancel << 1;
    QTest::newRow("1 empty slot, Cancel")
        << EmptyRoute << MessageAnswer::Cancel << check1 << MessageButtons::OkCancel << 1;
    TRouteDef r = valid;
    r.ButtonFrom = r.ButtonTo = 5;
    QTest::newRow("2 same buttons") << r << MessageAnswer::Ok << "Chybná kombinace tlačítek ODKUD-KAM !!"
                                    << MessageButtons::OkCancel << 1;
    r = valid;
    r.Signal2 = r.Signal1;
    QTest::newRow("3 same signals") << r << MessageAnswer::Cancel << "Duplexní volba  navěstidel N1, N2  !!"
                                    << MessageButtons::Cancel << 1;
    r = valid;
    r.Signal1 = 3;
    // NextSignal 17 is the N3 item, so signal 1 (3) is also the following signal.
    r.NextSignal = 17;
    QTest::newRow("4 signal 1 is the next")
        << r << MessageAnswer::Cancel << "Duplexní volba navěstidel N1 + nasledné !!" << MessageButtons::Cancel << 1;
    r = valid;
    // This route also has no signal 1 and has a signal 2, which is the condition of row 6, yet the
    // route-type message is the one expected. That shows the route-type check runs first.
    r.TrainEnabled = false;
    r.Signal1 = 0;
    r.Signal2 = 4;
    QTest::newRow("5 no route type") << r << MessageAnswer::Cancel
                                     << "Není nastaven typ cesty POSUN ani DOPRAVNÍ, definice neplatná  !!"
                                     << MessageButtons::Cancel << 0;
    r = valid;
    r.Signal1 = 0;
    r.Signal2 = 4;
    QTest::newRow("6 only signal 2") << r << MessageAnswer::Cancel
                                     << "Navěst N1 neni definována, nelze definovat pouze N2 !!"
                                     << MessageButtons::Cancel << 2;
}

void RouteEditorsTest::refusalsKeepTheDialogOpen()
{
    QFETCH(TRouteDef, route);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, message);
    QFETCH(MessageButtons, buttons);
    QFETCH(int, tab);

    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, route);
    Tabs(&dialog)->setCurrentIndex(1);
    // Relay 7 is toggled so the snapshot holds an entry the user made, which the refusal must not
    // reset.
    Child<QCheckBox>(&dialog, "CBrele7")->click();  // an entry of the user's that must survive
    const QStringList entries = AllShown(&dialog);
    // The queued answer is used for the warning that OK brings up.
    app.Presenter.Answers = {answer};

    ClickOk(&dialog);

    // There is exactly one warning, with the expected text and buttons. The dialog stays open with
    // every control as it was before OK, and Route() still holds the loaded route because a
    // refused OK writes nothing.
    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QCOMPARE(app.Presenter.Shown[0].Text, message);
    QCOMPARE(app.Presenter.Shown[0].Buttons, buttons);
    QCOMPARE(Tabs(&dialog)->currentIndex(), tab);
    QVERIFY(dialog.isVisible());
    QCOMPARE(AllShown(&dialog), entries);
    QVERIFY(dialog.Route() == route);
    dialog.reject();
}

void RouteEditorsTest::activeTabSurvivesButNothingElse()
{
    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, FullRoute());
    // The dialog opens on tab 0. Tab 2 and three edits are then made before Escape.
    QCOMPARE(Tabs(&dialog)->currentIndex(), 0);
    const QStringList loaded = AllShown(&dialog);
    Tabs(&dialog)->setCurrentIndex(2);
    Child<QSpinBox>(&dialog, "SEnav1")->setValue(0);
    Child<QCheckBox>(&dialog, "CBdet1")->click();
    Child<QComboBox>(&dialog, "CBsenzCES")->setCurrentIndex(3);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.Route() == FullRoute());

    // The same dialog object is shown again with the same route. Tab 2 is still current, but every
    // control shows the loaded values again, not the edits discarded by Escape.
    ShowDialog(app, FullRoute());
    QCOMPARE(Tabs(&dialog)->currentIndex(), 2);
    QCOMPARE(AllShown(&dialog), loaded);
    dialog.reject();
}

// --- Bad input ----------------------------------------------------------------------------------

void RouteEditorsTest::restoreAfterMinimisingKeepsTheEntries()
{
    TestApp app;
    app.Start();
    TCestaForm1& dialog = ShowDialog(app, ValidRoute());
    // Each kind of control gets an entry. SEtlac2 typed as 9 becomes ButtonTo 9. Item 2 of RGvyh4
    // becomes SwitchPos[3] = 2. Checking CBdetR3 sets 0x0400 in DetectorMask. Index 31 becomes
    // NextSignal 31, because the next-signal value is the list index.
    TypeInto(&dialog, QStringLiteral("SEtlac2"), QStringLiteral("9"));
    Child<RadioGroup>(&dialog, "RGvyh4")->Item(2)->click();
    Child<QCheckBox>(&dialog, "CBdetR3")->click();
    Child<QComboBox>(&dialog, "CBox1navestREM")->setCurrentIndex(31);
    const QStringList entered = AllShown(&dialog);

    // Minimising and restoring must not reset the entries. OK must still write all four.
    QVERIFY(MinimiseAndRestore(&dialog));

    QCOMPARE(AllShown(&dialog), entered);
    ClickOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Route().ButtonTo, 9);
    QCOMPARE(dialog.Route().SwitchPos[3], 2);
    QCOMPARE(dialog.Route().DetectorMask & 0x0400, 0x0400);
    QCOMPARE(dialog.Route().NextSignal, 31);
}

void RouteEditorsTest::spinEditsTakeBadText_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refusal");  // empty: accepted

    const QString check1 = QStringLiteral("Cesta  není aktivní, neplatný kód tlačítka ODKUD, KAM !!");
    // Typed text ends as a clamped or zero value. 99 becomes 14, the maximum. -5 and "abc" become
    // 0, and a ButtonFrom of 0 then brings the empty-slot refusal. A cleared SEkolej becomes 0 and
    // is accepted. In SEnav1, "abc" becomes 0 while signal 2 is still 5, so the signal-2-only
    // refusal follows.
    QTest::newRow("SEtlac1 99") << "SEtlac1"
                                << "99" << 14 << QString();
    QTest::newRow("SEtlac1 -5") << "SEtlac1"
                                << "-5" << 0 << check1;
    QTest::newRow("SEtlac1 abc") << "SEtlac1"
                                 << "abc" << 0 << check1;
    QTest::newRow("SEtlac2 x") << "SEtlac2"
                               << "x" << 0 << check1;
    QTest::newRow("SEkolej 12") << "SEkolej"
                                << "12" << 7 << QString();
    QTest::newRow("SEkolej empty") << "SEkolej"
                                   << "" << 0 << QString();
    QTest::newRow("SEnav1 16") << "SEnav1"
                               << "16" << 15 << QString();
    QTest::newRow("SEnav1 abc") << "SEnav1"
                                << "abc" << 0 << "Navěst N1 neni definována, nelze definovat pouze N2 !!";
    QTest::newRow("SEnav2 -1") << "SEnav2"
                               << "-1" << 0 << QString();
    QTest::newRow("SEnav2 4,5") << "SEnav2"
                                << "4,5" << 0 << QString();
}

void RouteEditorsTest::spinEditsTakeBadText()
{
    QFETCH(QString, spin);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, refusal);

    TestApp app;
    app.Start();
    // The main form is shown and the dialog must be the active window before keys are typed, so
    // that the key events reach the focused field.
    app.Form().show();
    TCestaForm1& dialog = ShowDialog(app, ValidRoute());
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TypeInto(&dialog, spin, typed);
    ClickOk(&dialog);

    // Both the value and the displayed text must equal the final number, so the field never keeps
    // text that differs from what OK uses.
    QCOMPARE(Child<QSpinBox>(&dialog, spin)->value(), value);
    QCOMPARE(Child<QSpinBox>(&dialog, spin)->text(), QString::number(value));
    if (refusal.isEmpty()) {
        QVERIFY(app.Presenter.Shown.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TRouteDef& r = dialog.Route();
        // Picks the route field that the edited spin writes, so one comparison checks that value
        // for every row.
        const QMap<QString, int> fields{{"SEtlac1", r.ButtonFrom},
                                        {"SEtlac2", r.ButtonTo},
                                        {"SEkolej", r.Track},
                                        {"SEnav1", r.Signal1},
                                        {"SEnav2", r.Signal2}};
        QCOMPARE(fields.value(spin), value);
    } else {
        QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
        QCOMPARE(app.Presenter.Shown[0].Text, refusal);
        QVERIFY(dialog.isVisible());
        // On a refusal the route stays as loaded. The dialog is still open, so the test rejects
        // it.
        QVERIFY(dialog.Route() == ValidRoute());
        dialog.reject();
    }
}

void RouteEditorsTest::listsTakeFreeText_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("item");

    const QStringList lists{"CBox1navest", "CBox2navest", "CBox1navestREM", "CBsenzNV", "CBsenzCES"};
    for (const QString& list : lists) {
        // Text that matches no item, including an item's text with a trailing space, leaves index
        // -1 after OK. This row is added for each of the five lists.
        QTest::addRow("%s free text", qPrintable(list)) << list << "xyz" << -1;
        QTest::addRow("%s item text with more", qPrintable(list)) << list << "SN1 " << -1;
    }
    // Matching ignores case: "volno" resolves to VOLNO at index 2. Exact item texts resolve to
    // their index, for example N3 to 17 and /Rem:SN8 to 31.
    QTest::newRow("CBox1navest other case") << "CBox1navest"
                                            << "volno" << 2;
    QTest::newRow("CBox1navest item typed") << "CBox1navest"
                                            << "VOLNO" << 2;
    QTest::newRow("CBox1navestREM item typed") << "CBox1navestREM"
                                               << "N3" << 17;
    QTest::newRow("CBsenzCES item typed") << "CBsenzCES"
                                          << "/Rem:SN8" << 31;
}

void RouteEditorsTest::listsTakeFreeText()
{
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(int, item);

    TestApp app;
    app.Start();
    app.Form().show();
    TRouteDef route = ValidRoute();
    TCestaForm1& dialog = ShowDialog(app, route);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TypeInto(&dialog, list, typed);

    auto* box = Child<QComboBox>(&dialog, list);
    // Before OK the editable list keeps the text exactly as typed. Only OK resolves it to an item
    // or to -1.
    QCOMPARE(box->currentText(), typed);
    ClickOk(&dialog);
    QCOMPARE(box->currentIndex(), item);

    QVERIFY(app.Presenter.Shown.empty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TRouteDef& r = dialog.Route();
    // The signal codes are the list index plus 1, so the code minus 1 is compared. For example,
    // VOLNO at index 2 writes Signal1Code 3, and free text at -1 writes 0. The other three lists
    // store the index itself.
    const QMap<QString, int> written{{"CBox1navest", r.Signal1Code - 1},
                                     {"CBox2navest", r.Signal2Code - 1},
                                     {"CBox1navestREM", r.NextSignal},
                                     {"CBsenzNV", r.SignalCancelSensor},
                                     {"CBsenzCES", r.RouteCancelSensor}};
    QCOMPARE(written.value(list), item);
    // Nothing else moved.
    TRouteDef others = r;
    // The five list-backed fields are reset to their loaded values, so the comparison that follows
    // fails on any other field that OK changed.
    others.Signal1Code = route.Signal1Code;
    others.Signal2Code = route.Signal2Code;
    others.NextSignal = route.NextSignal;
    others.SignalCancelSensor = route.SignalCancelSensor;
    others.RouteCancelSensor = route.RouteCancelSensor;
    QVERIFY(others == route);
}

// --- Through the main window --------------------------------------------------------------------

void RouteEditorsTest::doubleClickEditsTheSelectedRoute_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("cell of route 5") << "cell";
    QTest::newRow("header") << "header";
    QTest::newRow("menu item") << "menu";
}

void RouteEditorsTest::doubleClickEditsTheSelectedRoute()
{
    QFETCH(QString, where);

    TestApp app;
    StartWithRoutes(app);
    app.Form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.Form()));
    auto* table = app.Control<QTableView>("Table1");
    if (where == QLatin1String("cell")) {
        // For the cell path the selection is first moved to route 2. The click on the row of route
        // 5 must then move it back before the double-click opens the dialog. The header and menu
        // paths edit route 5, which StartWithRoutes selected.
        app.Form().SelectRoute(2);
    }
    const ImageBytes imageBefore = app.Config.ModuleImage();

    QString caption;
    int shownFrom = -1;
    EditSelectedRoute(
        app,
        [&](TCestaForm1& dialog) {
            caption = dialog.windowTitle();
            shownFrom = Child<QSpinBox>(&dialog, "SEtlac1")->value();
            Child<QSpinBox>(&dialog, "SEtlac2")->setValue(14);
            Child<RadioGroup>(&dialog, "RGvyh4")->Item(2)->click();
            ClickOk(&dialog);
        },
        [&] {
            if (where == QLatin1String("cell")) {
                // A widget gets a double-click as a press, a release and then the double-click.
                const QPoint cell = table->visualRect(table->model()->index(4, 3)).center();
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
            } else if (where == QLatin1String("header")) {
                QHeaderView* header = table->horizontalHeader();
                // The point is 4 pixels into header section 3, at half the header's height.
                // Double-clicking a column header also edits the selected route.
                const QPoint section(header->sectionViewportPosition(3) + 4, header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
                QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, section);
            } else {
                app.Menu<QAction>("Definicecesty1")->trigger();
            }
        });

    // The dialog showed route 5 with its ButtonFrom 5 from StartWithRoutes.
    QCOMPARE(caption, QStringLiteral("Konfigurace traťové cesty č.5"));
    QCOMPARE(shownFrom, 5);
    // The expected route is route 5 as set up, with ButtonTo changed from 12 to 14 and point 4 set
    // to position 2.
    TRouteDef expected = ValidRoute();
    expected.ButtonFrom = 5;
    expected.ButtonTo = 14;
    expected.SwitchPos[3] = 2;
    QVERIFY(app.Config.Routes()[4] == expected);
    QVERIFY(app.Config.EditRoute == expected);
    // Slot 5 in the image holds the packed new route. Every byte before slot 5 or from slot 6 on
    // is unchanged, so the edit touched only its own slot.
    QCOMPARE(SlotInImage(app.Config.ModuleImage(), 5), PackRoute(expected));
    for (int address = 0; address < ImageSize; ++address) {
        if (address < RouteSlotAddress(5) || address >= RouteSlotAddress(6)) {
            QCOMPARE(app.Config.ModuleImage()[address], imageBefore[address]);
        }
    }
    QCOMPARE(RowTexts(app, 5), ExpectedRowTexts(5, expected));
    // Column 2 of the overview row shows the new second button.
    QCOMPARE(RowTexts(app, 5)[2], QStringLiteral("TL 14"));
    QCOMPARE(app.Form().SelectedRoute(), 5);
}

void RouteEditorsTest::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Button1";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
}

void RouteEditorsTest::cancelChangesNothing()
{
    QFETCH(QString, how);

    TestApp app;
    StartWithRoutes(app);
    app.Form().SelectRoute(2);
    // The whole configuration is copied so that routes and image can be compared after the
    // cancelled edits.
    const ConfigData before = app.Config;
    const QStringList rowBefore = RowTexts(app, 2);

    EditSelectedRoute(app, [&](TCestaForm1& dialog) {
        Child<QSpinBox>(&dialog, "SEtlac1")->setValue(1);
        Child<QCheckBox>(&dialog, "ChBposunENA")->click();
        Child<QComboBox>(&dialog, "CBox1navestREM")->setCurrentIndex(31);
        Child<RadioGroup>(&dialog, "RGvyh1")->Item(1)->click();
        // The dialog is closed in one of three ways after four edits. None of them may write the
        // route, mark the file unsaved or show a message.
        if (how == QLatin1String("Escape")) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            dialog.close();
        } else {
            QTest::mouseClick(Child<QPushButton>(&dialog, how), Qt::LeftButton);
        }
    });

    QVERIFY(app.Config.Routes() == before.Routes());
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
    QCOMPARE(RowTexts(app, 2), rowBefore);
    QCOMPARE(StatusText(app), QString());
    QVERIFY(app.Presenter.Shown.empty());
}

void RouteEditorsTest::packedSlotBeyondTheControlsChangesOnlyItsRoute()
{
    TestApp app;
    app.Start();
    PeripheralSettings peripherals;
    // An isolated-section role for R15 is written into the peripheral block, which disables
    // CBrele15 in the dialog.
    peripherals.Relay15Role = IsolatedSection;
    ImageBytes image = app.Config.ModuleImage();
    EncodePeripheralBlock(peripherals, image);
    // Every byte of the route region is filled with its address times 7, truncated to 8 bits, so
    // the slots hold varied non-zero data. For example, address 40 gives 280, which is stored as
    // 24.
    for (std::size_t address = RouteRegionStart; address <= ConfigLastAddress; ++address) {
        image[address] = static_cast<std::uint8_t>(address * 7);
    }
    // Push-buttons 15 and 2, point positions 3, track 7 entering, both repeats, relays and
    // detectors all set, signal 1 15 with code 3, no signal 2 with code 3, a next-signal mode of
    // "signal" with no number (-1), both automatic cancels on inputs 31.
    const RouteSlot odd{0x2F, 0xFF, 0xE4, 0x6F, 0xFF, 0x0F, 0x0F, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF};
    std::copy(odd.begin(), odd.end(), image.begin() + RouteSlotAddress(5));
    app.Config.SetImage(image);
    app.Form().RefreshRouteTable();
    app.Form().SelectRoute(5);
    const ImageBytes imageBefore = app.Config.ModuleImage();
    const RouteTable routesBefore = app.Config.Routes();
    // The decoded route 5 already holds values the controls cannot show: ButtonFrom 15 is above
    // SEtlac1's maximum of 14, and NextSignal is -1.
    QCOMPARE(routesBefore[4].ButtonFrom, 15);
    QCOMPARE(routesBefore[4].NextSignal, -1);

    QStringList shown;
    EditSelectedRoute(app, [&](TCestaForm1& dialog) {
        for (const char* name :
             {"SEtlac1", "RGvyh1", "RGvyh5", "CBrele15", "CBox1navestREM", "CBox2navest", "CBopakNav1", "CBopakNav2"}) {
            shown << Shows(&dialog, QString::fromLatin1(name));
        }
        ClickOk(&dialog);
    });

    // SEtlac1 is clamped to 14. Point 1 shows position 3 as item 2. CBrele15 is disabled by the
    // R15 role. Both code lists show -1, and the second is disabled. The first repeat shows
    // unchecked, and the second stays checked but disabled.
    QCOMPARE(shown, (QStringList{"14", "item 2", "item 0", "[ ] off", "-1 \"\"", "-1 \"\" off", "[ ]", "[x] off"}));
    QVERIFY(app.Presenter.Shown.empty());
    // Only the fields the dialog clamps or clears may differ from the decoded route. Positions 3
    // become 2. RelayMask loses 0x4000 (relay 15): 0xFFFF - 0x4000 = 0xBFFF. Signal2Code becomes
    // 0, and the first repeat is cleared.
    TRouteDef expected = routesBefore[4];
    expected.ButtonFrom = 14;
    expected.SwitchPos = {2, 2, 2, 2, 0, 1, 2, 2};
    expected.RelayMask = 0xBFFF;
    expected.Signal2Code = 0;
    expected.Signal1Repeat = false;
    QVERIFY(app.Config.Routes()[4] == expected);
    // Every other route of the table must decode exactly as before the edit.
    for (std::size_t n = 0; n < RouteCount; ++n) {
        if (n != 4) {
            QVERIFY(app.Config.Routes()[n] == routesBefore[n]);
        }
    }
    // The peripheral block keeps its bytes; the route region holds the packed table.
    for (int address = 0; address < RouteRegionStart; ++address) {
        QCOMPARE(app.Config.ModuleImage()[address], imageBefore[address]);
    }
    // Route numbers 1 to RouteCount map to table indices n - 1. Each slot of the image must equal
    // its route packed, for all routes, not only route 5.
    for (int n = 1; n <= RouteCount; ++n) {
        QCOMPARE(SlotInImage(app.Config.ModuleImage(), n),
                 PackRoute(app.Config.Routes()[static_cast<std::size_t>(n - 1)]));
    }
    QCOMPARE(RowTexts(app, 5), ExpectedRowTexts(5, expected));
}

void RouteEditorsTest::copyOverwritesTheSelectedRoute()
{
    TestApp app;
    StartWithRoutes(app);
    QString target;
    // The copy dialog's target label names the selected route 5. Source 2 is FullRoute. Button1
    // accepts the copy.
    CopyFrom(app, [&](TKopieCestForm1& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kopie definice cesty"));
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(Child<QLabel>(&dialog, "Label4")->text(), QStringLiteral("Konfiguraci z cesty č."));
        target = Child<QLabel>(&dialog, "LBcil")->text();
        Child<QSpinBox>(&dialog, "SEzdr")->setValue(2);
        QTest::mouseClick(Child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    });

    QCOMPARE(target, QStringLiteral("Uložit do cesty č.5 ?"));
    QVERIFY(app.Config.Routes()[4] == FullRoute());
    QStringList row5 = RowTexts(app, 5);
    QStringList row2 = RowTexts(app, 2);
    // Column 0 holds the route number, so it is dropped from both rows before they are compared.
    // The rest of route 5's row must then match route 2's.
    QCOMPARE(row5.takeFirst(), QStringLiteral("5"));
    row2.removeFirst();
    QCOMPARE(row5, row2);
    QCOMPARE(SlotInImage(app.Config.ModuleImage(), 5), PackRoute(FullRoute()));
    QCOMPARE(app.Form().SelectedRoute(), 5);
}

void RouteEditorsTest::copyDialogKeepsItsNumber()
{
    TestApp app;
    StartWithRoutes(app);
    const ConfigData before = app.Config;
    // The copy dialog belongs to the main form and keeps its source number between openings. It
    // starts at 1.
    auto* source = Child<QSpinBox>(&app.Form().KopieCestForm1(), "SEzdr");
    QCOMPARE(source->value(), 1);

    // Button2 ends the dialog without copying, yet the number 7 is kept and is offered the next
    // time the dialog opens.
    CopyFrom(app, [](TKopieCestForm1& dialog) {
        Child<QSpinBox>(&dialog, "SEzdr")->setValue(7);
        QTest::mouseClick(Child<QPushButton>(&dialog, "Button2"), Qt::LeftButton);
    });
    QVERIFY(app.Config.Routes() == before.Routes());
    QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
    QCOMPARE(app.Form().KopieCestForm1().SourceNumber(), 7);

    int offered = 0;
    CopyFrom(app, [&](TKopieCestForm1& dialog) {
        offered = Child<QSpinBox>(&dialog, "SEzdr")->value();
        Child<QSpinBox>(&dialog, "SEzdr")->setValue(3);
        dialog.close();  // the close box takes the number too
    });
    QCOMPARE(offered, 7);
    QCOMPARE(app.Form().KopieCestForm1().SourceNumber(), 3);
    QVERIFY(app.Config.Routes() == before.Routes());
    QCOMPARE(StatusText(app), QString());
}

void RouteEditorsTest::copySourceStaysWithinTheRoutes_data()
{
    QTest::addColumn<int>("maxRoutes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("source");

    // The spin maximum is the smaller of the route capacity and 64. For example, capacity 70 and a
    // typed 70 leave 64. Zero, negative numbers and text end at 1.
    QTest::newRow("capacity 70, typed 70") << 70 << "70" << 64;
    QTest::newRow("capacity 64, typed 99") << 64 << "99" << 64;
    QTest::newRow("capacity 12, typed 40") << 12 << "40" << 12;
    QTest::newRow("typed 0") << 64 << "0" << 1;
    QTest::newRow("typed text") << 64 << "abc" << 1;
    QTest::newRow("typed -3") << 64 << "-3" << 1;
}

void RouteEditorsTest::copySourceStaysWithinTheRoutes()
{
    QFETCH(int, maxRoutes);
    QFETCH(QString, typed);
    QFETCH(int, source);

    TestApp app;
    StartWithRoutes(app);
    app.Config.MaxRoutes = maxRoutes;
    app.Form().show();
    int maximum = 0;
    CopyFrom(app, [&](TKopieCestForm1& dialog) {
        auto* number = Child<QSpinBox>(&dialog, "SEzdr");
        maximum = number->maximum();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The number is typed and Return is pressed, with no button clicked. Return accepts the
        // dialog, so the copy runs with whatever the field resolved to.
        number->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(number->findChild<QLineEdit*>(), typed);
        QTest::keyClick(number->findChild<QLineEdit*>(), Qt::Key_Return);
    });

    QCOMPARE(maximum, std::min(maxRoutes, 64));
    QCOMPARE(app.Form().KopieCestForm1().SourceNumber(), source);
    // Route 5 equals the route the source number names, which shows that the resolved number was
    // used for the copy.
    QVERIFY(app.Config.Routes()[4] == app.Config.Routes()[static_cast<std::size_t>(source - 1)]);
}

void RouteEditorsTest::clearAsksFirst_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("OK") << MessageAnswer::Ok;
    QTest::newRow("Cancel") << MessageAnswer::Cancel;
}

void RouteEditorsTest::clearAsksFirst()
{
    QFETCH(MessageAnswer, answer);

    TestApp app;
    StartWithRoutes(app);
    app.Form().SelectRoute(2);  // track, entry, repeats and automatic cancels all set
    const ConfigData before = app.Config;
    // The queued answer decides the confirmation for the Zruencesty1 action.
    app.Presenter.Answers = {answer};

    app.Menu<QAction>("Zruencesty1")->trigger();

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{1});
    QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
    QCOMPARE(app.Presenter.Shown[0].Text, QStringLiteral("Opravdu nulovat definici cesty? "));
    QCOMPARE(app.Presenter.Shown[0].Buttons, MessageButtons::OkCancel);
    if (answer == MessageAnswer::Ok) {
        QVERIFY(app.Config.Routes()[1] == EmptyRoute);
        // A confirmed clear leaves route 2 equal to EmptyRoute and its slot zeroed. The row shows
        // the texts of an empty route.
        QCOMPARE(SlotInImage(app.Config.ModuleImage(), 2), RouteSlot{});
        const QStringList cleared{
            "2",    "TL??", "TL??", "-", "-", "-", "-", "-", "-", "-", "-", "--", "--", "STUJ", "******** ********",
            "--  ", "--",   "--",   ":0"};
        QCOMPARE(RowTexts(app, 2), cleared);
    } else {
        QVERIFY(app.Config.Routes() == before.Routes());
        QVERIFY(app.Config.ModuleImage() == before.ModuleImage());
    }
    // The selection stays on route 2 whether or not the clear went ahead.
    QCOMPARE(app.Form().SelectedRoute(), 2);
}

void RouteEditorsTest::saveAfterAnEditWritesTheChangedSlot_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("route dialog") << "dialog";
    QTest::newRow("copy") << "copy";
    QTest::newRow("clear") << "clear";
}

void RouteEditorsTest::saveAfterAnEditWritesTheChangedSlot()
{
    QFETCH(QString, edit);

    TestApp app;
    StartWithRoutes(app);
    // The edit acts on route 5 in one of three ways: toggling a detector box, copying route 2, or
    // clearing it.
    if (edit == QLatin1String("dialog")) {
        EditSelectedRoute(app, [](TCestaForm1& dialog) {
            Child<QCheckBox>(&dialog, "CBdetR3")->click();
            ClickOk(&dialog);
        });
    } else if (edit == QLatin1String("copy")) {
        CopyFrom(app, [](TKopieCestForm1& dialog) {
            Child<QSpinBox>(&dialog, "SEzdr")->setValue(2);
            dialog.accept();
        });
    } else {
        app.Menu<QAction>("Zruencesty1")->trigger();
    }
    QVERIFY(app.Config.Routes()[4] != ValidRoute());
    const QString path = app.Dir().filePath(QStringLiteral("po-uprave.txt"));
    // The chooser's save answer supplies the path, so the Uloit1 action writes the file without a
    // dialog.
    app.Chooser.SaveAnswer = path;

    app.Menu<QAction>("Uloit1")->trigger();

    ConfigData saved;
    // The saved file loads back with the same routes, and its slot 5 holds route 5 packed, so the
    // save wrote the edited state.
    QCOMPARE(LoadConfigFile(path.toStdString(), "po-uprave.txt", saved).status, LoadStatus::Loaded);
    QVERIFY(saved.Routes() == app.Config.Routes());
    QCOMPARE(SlotInImage(saved.ModuleImage(), 5), PackRoute(app.Config.Routes()[4]));
}

void RouteEditorsTest::statusLineFollowsEditsSavesLoadsAndReads()
{
    TestApp app;
    StartWithRoutes(app);
    QCOMPARE(StatusText(app), QString());
    // A change, so that OK has something to accept: 14 or, where the route has that, 13.
    const auto acceptRoute = [&app] {
        EditSelectedRoute(app, [](TCestaForm1& dialog) {
            auto* to = Child<QSpinBox>(&dialog, QStringLiteral("SEtlac2"));
            to->setValue(to->value() == 14 ? 13 : 14);
            ClickOk(&dialog);
        });
    };

    acceptRoute();
    // An accepted change with no file yet shows only the unsaved mark.
    QCOMPARE(StatusText(app), QStringLiteral("neuloženo"));

    const QString path = app.Dir().filePath(QStringLiteral("nádraží.txt"));
    app.Chooser.SaveAnswer = path;
    app.Menu<QAction>("Uloit1")->trigger();
    QCOMPARE(StatusText(app), QStringLiteral("nádraží.txt"));

    // A cancelled dialog and a clear answered with Cancel both leave the plain file name.
    EditSelectedRoute(app, [](TCestaForm1& dialog) { dialog.reject(); });
    app.Presenter.Answers = {MessageAnswer::Cancel};
    app.Menu<QAction>("Zruencesty1")->trigger();
    QCOMPARE(StatusText(app), QStringLiteral("nádraží.txt"));

    // The queued answer was taken by the previous clear. This clear changes route 5, as the
    // unsaved mark after the file name shows.
    app.Menu<QAction>("Zruencesty1")->trigger();
    QCOMPARE(StatusText(app), QStringLiteral("nádraží.txt — neuloženo"));

    // Loading the saved file through Nast1 drops the unsaved mark.
    app.Chooser.OpenAnswer = path;
    app.Menu<QAction>("Nast1")->trigger();
    QCOMPARE(StatusText(app), QStringLiteral("nádraží.txt"));

    // The copy uses the dialog's kept source number, 1 at this point, and route 1 differs from
    // route 5, so the copy marks the file unsaved.
    CopyFrom(app, [](TKopieCestForm1& dialog) { dialog.accept(); });
    QCOMPARE(StatusText(app), QStringLiteral("nádraží.txt — neuloženo"));

    // A completed read from the module replaces the file name, and a later change adds the unsaved
    // mark to that text.
    app.Events.ReadCompleted();
    QCOMPARE(StatusText(app), QStringLiteral("načteno z modulu"));

    acceptRoute();
    QCOMPARE(StatusText(app), QStringLiteral("načteno z modulu — neuloženo"));
}

void RouteEditorsTest::okThatChangesNothingLeavesTheFileSaved_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("route OK, nothing typed") << "route" << false;
    // Route 5's ButtonTo is 12, so typing 3 and then 12 ends where it started, while typing only 3
    // changes it. Copying route 5 onto itself changes nothing. Route 40 lies outside the six
    // routes StartWithRoutes defines.
    QTest::newRow("route OK, a value typed back as it was") << "route typed back" << false;
    QTest::newRow("route OK, a value changed") << "route changed" << true;
    QTest::newRow("copy of the route onto itself") << "copy same" << false;
    QTest::newRow("copy of another route") << "copy other" << true;
    QTest::newRow("clear of an empty route") << "clear empty" << false;
    QTest::newRow("clear of a defined route") << "clear defined" << true;
}

// An accepted edit marks the configuration unsaved (and so keeps a copy of it) only where a byte
// of it changed.
void RouteEditorsTest::okThatChangesNothingLeavesTheFileSaved()
{
    QFETCH(QString, action);
    QFETCH(bool, unsaved);

    TestApp app;
    StartWithRoutes(app);
    // Saving and then loading the file gives a status of just the file name and an image to
    // compare against.
    const QString path = app.Dir().filePath(QStringLiteral("nádraží.txt"));
    app.Chooser.SaveAnswer = path;
    app.Menu<QAction>("Uloit1")->trigger();
    app.Chooser.OpenAnswer = path;
    app.Menu<QAction>("Nast1")->trigger();
    const ImageBytes loaded = app.Config.ModuleImage();

    if (action.startsWith(QLatin1String("route"))) {
        EditSelectedRoute(app, [&action](TCestaForm1& dialog) {
            if (action == QLatin1String("route typed back")) {
                TypeInto(&dialog, QStringLiteral("SEtlac2"), QStringLiteral("3"));
                TypeInto(&dialog, QStringLiteral("SEtlac2"), QStringLiteral("12"));
            } else if (action == QLatin1String("route changed")) {
                TypeInto(&dialog, QStringLiteral("SEtlac2"), QStringLiteral("3"));
            }
            ClickOk(&dialog);
        });
    } else if (action.startsWith(QLatin1String("copy"))) {
        CopyFrom(app, [&action](TKopieCestForm1& dialog) {
            Child<QSpinBox>(&dialog, QStringLiteral("SEzdr"))->setValue(action == QLatin1String("copy same") ? 5 : 1);
            dialog.accept();
        });
    } else {
        app.Form().SelectRoute(action == QLatin1String("clear empty") ? 40 : 5);
        app.Presenter.Answers = {MessageAnswer::Ok};
        app.Menu<QAction>("Zruencesty1")->trigger();
    }

    // The unsaved mark appears exactly when some byte of the image differs from the loaded one.
    // The label and Status().Unsaved() must agree.
    QCOMPARE(app.Config.ModuleImage() != loaded, unsaved);
    QCOMPARE(StatusText(app), unsaved ? QStringLiteral("nádraží.txt — neuloženo") : QStringLiteral("nádraží.txt"));
    QCOMPARE(app.Form().Status().Unsaved(), unsaved);
}

void RouteEditorsTest::routeReplacedWhileOpenAsksWhichStays_data()
{
    QTest::addColumn<QString>("change");
    // The answer is the index of the chosen button: 0 for the first choice and 1 for the second.
    QTest::addColumn<int>("answer");  // -1: the question closed without an answer
    QTest::newRow("route 5 replaced, typed values stay") << "route" << 0;
    QTest::newRow("route 5 replaced, new route stays") << "route" << 1;
    QTest::newRow("route 5 replaced, no answer") << "route" << -1;
    QTest::newRow("role of R15 replaced, typed values stay") << "role" << 0;
    QTest::newRow("role of R15 replaced, new route stays") << "role" << 1;
    QTest::newRow("another route replaced") << "other" << 0;
}

// A read from the module (or a file load) that replaces the route while its dialog is open: OK
// asks which stays, and the other is kept: the typed values written over the new route, or the
// new route staying and the typed values going into the history. No answer leaves the dialog open
// with what was typed.
void RouteEditorsTest::routeReplacedWhileOpenAsksWhichStays()
{
    QFETCH(QString, change);
    QFETCH(int, answer);

    TestApp app;
    StartWithRoutes(app);  // route 5 selected
    ConfigData read;
    // The replacement configuration starts as a copy of the current image. Then either route 5
    // becomes FullRoute, or R15's role is changed by decoding the peripheral block, setting the
    // role and encoding it back, or only route 2 is replaced.
    read.SetImage(app.Config.ModuleImage());
    if (change == QLatin1String("route")) {
        read.ReplaceRoute(5, FullRoute());
    } else if (change == QLatin1String("role")) {
        PeripheralSettings peripherals = DecodePeripheralBlock(read.ModuleImage());
        peripherals.Relay15Role = IsolatedSection;
        ImageBytes image = read.ModuleImage();
        EncodePeripheralBlock(peripherals, image);
        read.SetImage(image);
    } else {
        read.ReplaceRoute(2, ValidRoute());
    }
    // These are the values the dialog will hold when OK is pressed: route 5 as loaded with
    // ButtonTo 14.
    TRouteDef typed = app.Config.Routes()[4];
    typed.ButtonTo = 14;
    // The question is asked only when route 5 itself or the role of its relay 15 changed. A change
    // to another route is taken over silently.
    const bool asked = change != QLatin1String("other");

    app.Presenter.Choices = {answer};
    bool openAfterOk = false;
    QString typedAfterOk;
    EditSelectedRoute(app, [&](TCestaForm1& dialog) {
        Child<QSpinBox>(&dialog, QStringLiteral("SEtlac2"))->setValue(14);
        // The image is replaced after the dialog has loaded route 5 and after the edit, so the
        // configuration changes while the dialog is open.
        app.Config.SetImage(read.ModuleImage());  // the read completes behind the dialog
        ClickOk(&dialog);
        // Visibility and the SEtlac2 value are taken right after OK, before the helper rejects a
        // dialog that is still open.
        openAfterOk = dialog.isVisible();
        typedAfterOk = Shows(&dialog, QStringLiteral("SEtlac2"));
    });

    QCOMPARE(app.Presenter.Shown.size(), std::size_t{asked ? 1U : 0U});
    if (asked) {
        QCOMPARE(app.Presenter.Shown[0].Kind, MessageKind::Warning);
        QVERIFY(app.Presenter.Shown[0].Text.startsWith(
            QStringLiteral("Cesta č.5 byla mezitím změněna (načtení z modulu nebo ze souboru).")));
        QCOMPARE(app.Presenter.Shown[0].Choices,
                 QStringList({QStringLiteral("Zapsat zadané"), QStringLiteral("Ponechat novou")}));
    }
    QCOMPARE(openAfterOk, answer == -1);
    if (answer == -1) {
        QCOMPARE(typedAfterOk, QStringLiteral("14"));  // nothing typed was lost
    }
    // Answer 0 writes the typed values over route 5. Answer 1 and no answer both leave route 5 as
    // the new configuration has it.
    const bool typedStays = answer == 0;
    QVERIFY(app.Config.Routes()[4] == (typedStays ? typed : read.Routes()[4]));
    // Every other route equals the new configuration's whatever the answer, so choosing the typed
    // values affects route 5 only.
    for (int n = 1; n <= RouteCount; ++n) {
        if (n != 5) {
            QVERIFY(app.Config.Routes()[static_cast<std::size_t>(n - 1)] ==
                    read.Routes()[static_cast<std::size_t>(n - 1)]);
        }
    }
    // The typed values given up are in the history, over the new configuration, and the status
    // line says where.
    const QStringList kept = QDir(app.Folders.History).entryList({QStringLiteral("*_nahrazeno.txt")}, QDir::Files);
    QCOMPARE(kept.size(), qsizetype{answer == 1 ? 1 : 0});
    if (answer == 1) {
        const QString keptPath = QDir(app.Folders.History).filePath(kept.constFirst());
        ConfigData history;
        // The history file holds the new configuration with the typed route 5 over it: route 2
        // comes from the new configuration, and route 5 is the typed one.
        QCOMPARE(LoadConfigFile(keptPath.toStdString(), "h.txt", history).status, LoadStatus::Loaded);
        QVERIFY(history.Routes()[4] == typed);
        QCOMPARE(history.Routes()[1], read.Routes()[1]);
        // The status note names the history file, and its tooltip ends with the file's full path
        // in native separators.
        QCOMPARE(app.Form().findChild<StatusLine*>()->NoteText(),
                 QStringLiteral("Nahrazené změny v historii: ") + kept.constFirst());
        QVERIFY(app.Form().findChild<StatusLine*>()->NoteTip().endsWith(QDir::toNativeSeparators(keptPath)));
    }
}

// RouteEditorsTest is declared with Q_OBJECT inside this .cpp file, so the moc output for the file
// is included after it, which supplies the meta-object code its slots need.
VOSKAR_QTEST_MAIN(RouteEditorsTest)
#include "tst_route_editors.moc"
