// The parts every dialog is built from: the number field, the radio group, the label that names
// its field, and the OK/Cancel row.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "dialog_parts.h"
#include "radio_group.h"
#include "spin_edit.h"
#include "throwaway_home.h"
#include "window_place.h"

using namespace voskar;

// Qt Test runs each private slot as a test in declaration order, and a slot with a matching _data
// slot runs once for each row that slot adds.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void spinEditSettlesTypedText_data();
    void spinEditSettlesTypedText();
    void spinEditReportsNothingWhileTheTextIsOutOfRange();
    void radioGroupCanShowNoItem();
    void testsRunInThrowawayFolders();
    void labelNamesItsField();
    void okCancelRowKeepsOkFirstOnEveryDesktop_data();
    void okCancelRowKeepsOkFirstOnEveryDesktop();
    void savedWindowPlaceOnTodaysScreens_data();
    void savedWindowPlaceOnTodaysScreens();
};

namespace {

// A desktop whose dialogs order their buttons in its own way.
class DesktopStyle final : public QProxyStyle {
public:
    // The int is a QDialogButtonBox::ButtonLayout value, stored as the data rows give it.
    explicit DesktopStyle(int buttonLayout) : buttonLayout_(buttonLayout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Only the button-order hint is changed; every other hint goes to the wrapped style, so
        // the rows differ in button order alone.
        if (hint == SH_DialogButtonLayout) {
            return buttonLayout_;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int buttonLayout_;
};

}  // namespace

void WidgetsTest::spinEditSettlesTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");

    // Traced against the range 1..15 used below: text out of range settles to the nearer bound,
    // and text that is no number settles to the minimum 1, not to the starting 5.
    QTest::newRow("in range") << "7" << 7;
    QTest::newRow("above the range") << "99" << 15;
    QTest::newRow("below the range") << "-3" << 1;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("empty") << "" << 1;
    // Overflowing input does not wrap: its sign alone picks the bound, so this row gives 15 and
    // the next gives 1.
    QTest::newRow("more digits than any integer") << "99999999999999999999999" << 15;
    QTest::newRow("negative, more digits than any integer") << "-99999999999999999999999" << 1;
    QTest::newRow("blanks around") << " 12 " << 12;
}

void WidgetsTest::spinEditSettlesTypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, value);

    QWidget window;
    // The range 1..15 and start 5 must agree with every expected value in the data rows.
    auto* spin = new SpinEdit(1, 15, 5, &window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // Focus moves, and with them the settling on focus-out, need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin->setFocus();
    // Selecting all and deleting clears the starting 5, so the typed text replaces it instead of
    // joining it.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    other->setFocus();  // leaving the field settles it
    QCOMPARE(spin->value(), value);
    // The text is rewritten to the settled number as well, so " 12 " ends as "12".
    QCOMPARE(spin->text(), QString::number(value));
}

void WidgetsTest::spinEditReportsNothingWhileTheTextIsOutOfRange()
{
    // Range 1..8 starting at 3, so typing "9" leaves text above the maximum.
    SpinEdit spin(1, 8, 3);
    QSignalSpy changes(&spin, &QSpinBox::valueChanged);
    spin.selectAll();
    QTest::keyClicks(&spin, "9");
    // While the text is out of range no valueChanged is sent and the value stays 3.
    QVERIFY(changes.isEmpty());
    QCOMPARE(spin.value(), 3);
    // Return settles 9 to the maximum 8, which sends exactly one change.
    QTest::keyClick(&spin, Qt::Key_Return);
    QCOMPARE(spin.value(), 8);
    QCOMPARE(changes.size(), 1);
}

void WidgetsTest::radioGroupCanShowNoItem()
{
    RadioGroup group(QStringLiteral("poloha"), {QStringLiteral("rovně"), QStringLiteral("odbočka")}, 2);
    group.SetName(QStringLiteral("RGvyh1"));
    QSignalSpy clicks(&group, &RadioGroup::Clicked);
    // A new group has no item chosen.
    QCOMPARE(group.ItemIndex(), -1);
    group.SetItemIndex(1);
    QCOMPARE(group.ItemIndex(), 1);
    group.SetItemIndex(-1);
    QCOMPARE(group.ItemIndex(), -1);
    group.SetItemIndex(7);  // beyond the items: none
    QCOMPARE(group.ItemIndex(), -1);
    QVERIFY(clicks.isEmpty());  // only the user's clicks are reported
    group.Item(0)->click();
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toInt(), 0);
    // Items are named from the group's name plus "Item" and the index, so item 1 is "RGvyh1Item1".
    QCOMPARE(group.findChild<QRadioButton*>(QStringLiteral("RGvyh1Item1")), group.Item(1));
}

void WidgetsTest::testsRunInThrowawayFolders()
{
    // Every window test program starts so: nothing it writes can reach the user's own folders.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
        const QString folder = qEnvironmentVariable(variable);
        // The slash makes the folder lie strictly inside the temporary folder, not be it or a
        // sibling sharing its name's start; the variable's name is the failure message.
        QVERIFY2(folder.startsWith(QDir::tempPath() + QLatin1Char('/')) && QDir(folder).exists(), variable);
    }
}

void WidgetsTest::labelNamesItsField()
{
    QWidget window;
    // Arguments in the order the checks below confirm: name, minimum, maximum, value, parent, tool
    // tip.
    SpinEdit* spin = NewSpinEdit(QStringLiteral("SEdelay"), 0, 5, 1, &window, QStringLiteral("Prodleva"));
    QLabel* label = LabelFor(spin, QStringLiteral("&Zpoždění sepnutí"), QStringLiteral("LBdelay1"));

    // LabelFor is given no parent, yet the label lands on the field's parent.
    QCOMPARE(label->parentWidget(), &window);
    QCOMPARE(label->objectName(), QStringLiteral("LBdelay1"));
    QCOMPARE(label->buddy(), spin);
    QCOMPARE(spin->accessibleName(), QStringLiteral("Zpoždění sepnutí"));  // without the access key's mark
    QCOMPARE(spin->objectName(), QStringLiteral("SEdelay"));
    QCOMPARE(spin->toolTip(), QStringLiteral("Prodleva"));
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 5);
    QCOMPARE(spin->value(), 1);
}

void WidgetsTest::okCancelRowKeepsOkFirstOnEveryDesktop_data()
{
    QTest::addColumn<int>("desktopLayout");
    // Each row passes a QDialogButtonBox layout as an int, which DesktopStyle returns unchanged.
    QTest::newRow("Windows") << static_cast<int>(QDialogButtonBox::WinLayout);
    QTest::newRow("macOS") << static_cast<int>(QDialogButtonBox::MacLayout);
    QTest::newRow("KDE") << static_cast<int>(QDialogButtonBox::KdeLayout);
    QTest::newRow("GNOME") << static_cast<int>(QDialogButtonBox::GnomeLayout);
}

void WidgetsTest::okCancelRowKeepsOkFirstOnEveryDesktop()
{
    QFETCH(int, desktopLayout);

    // The desktop's order reaches the dialogs through the application's style.
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(new DesktopStyle(desktopLayout));
    const auto restore = qScopeGuard([&] { QApplication::setStyle(styleBefore); });
    QDialog dialog;
    // The fourth argument becomes OK's text; Cancel keeps its own, as the checks below show.
    const OkCancelRow row =
        NewOkCancelRow(&dialog, QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Store"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Data"), &dialog));
    layout->addWidget(row.Box);
    dialog.show();
    // Button positions mean nothing until the dialog has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(row.Ok->text(), QStringLiteral("Store"));
    QCOMPARE(row.Cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), row.Ok);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("Button2")), row.Cancel);
    // This holds for every row, including layouts whose own order would put Cancel first.
    QVERIFY2(row.Ok->x() < row.Cancel->x(), "OK stands left of Cancel");
    QVERIFY(row.Cancel->x() + row.Cancel->width() > row.Box->width() / 2);  // the row stands at the right
    // As the default button, OK takes Return; Cancel must not become default when it gets focus.
    QVERIFY(row.Ok->isDefault());
    QVERIFY(!row.Cancel->autoDefault());

    QSignalSpy accepted(row.Box, &QDialogButtonBox::accepted);
    QSignalSpy rejected(row.Box, &QDialogButtonBox::rejected);
    // Each click must reach only its own signal, once.
    row.Ok->click();
    row.Cancel->click();
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(rejected.size(), 1);
}

void WidgetsTest::savedWindowPlaceOnTodaysScreens_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("expected");  // null: the written size instead

    // Two screens side by side, the left one at negative coordinates.
    QTest::newRow("on the main screen") << QRect(100, 80, 700, 300) << QRect(100, 80, 700, 300);
    // The left screen spans x -1280..0 and y 0..1024.
    QTest::newRow("on the left screen") << QRect(-1200, 40, 700, 300) << QRect(-1200, 40, 700, 300);
    // The title edge runs from -300 to 400, over both screens, and is kept as saved.
    QTest::newRow("title edge across both") << QRect(-300, 40, 700, 300) << QRect(-300, 40, 700, 300);
    // The window reaches x 2500 while the main screen ends at 1920, leaving 120 pixels of title on
    // it.
    QTest::newRow("hanging off the right, title still reachable")
        << QRect(1800, 100, 700, 300) << QRect(1800, 100, 700, 300);
    // Only 30 pixels of title stay below 1920, which is too little to keep.
    QTest::newRow("only a sliver of the title on screen") << QRect(1890, 100, 700, 300) << QRect();
    QTest::newRow("on a third screen, now gone") << QRect(2100, 100, 700, 300) << QRect();
    QTest::newRow("title above the screens") << QRect(100, -400, 700, 300) << QRect();
    // Cut down to the main screen, 1920 by 1040.
    QTest::newRow("larger than its screen") << QRect(0, 0, 4000, 3000) << QRect(0, 0, 1920, 1040);
    QTest::newRow("zero-sized") << QRect(100, 80, 0, 0) << QRect();
    // A width of 150 is below the 200 minimum passed to UsablePlace.
    QTest::newRow("too small to be chosen") << QRect(100, 80, 150, 300) << QRect();
}

void WidgetsTest::savedWindowPlaceOnTodaysScreens()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);

    // Main screen at the origin, listed first; the left screen at negative x.
    const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(-1280, 0, 1280, 1024)};
    const WindowPlace place{saved.x(), saved.y(), saved.width(), saved.height(), false};
    // QSize(200, 100) is the smallest place that may be chosen.
    const std::optional<QRect> usable = UsablePlace(place, screens, QSize(200, 100));
    // value_or turns "no usable place" into a null rectangle, matching the null rows.
    QCOMPARE(usable.value_or(QRect()), expected);
}

VOSKAR_QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
