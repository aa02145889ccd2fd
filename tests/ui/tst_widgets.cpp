// The number field and the radio group every dialog is built from.

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "radio_group.h"
#include "spin_edit.h"

using namespace voskar;

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void spinEditSettlesTypedText_data();
    void spinEditSettlesTypedText();
    void spinEditReportsNothingWhileTheTextIsOutOfRange();
    void radioGroupCanShowNoItem();
};

void WidgetsTest::spinEditSettlesTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");

    QTest::newRow("in range") << "7" << 7;
    QTest::newRow("above the range") << "99" << 15;
    QTest::newRow("below the range") << "-3" << 1;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("more digits than any integer") << "99999999999999999999999" << 15;
    QTest::newRow("negative, more digits than any integer") << "-99999999999999999999999" << 1;
    QTest::newRow("blanks around") << " 12 " << 12;
}

void WidgetsTest::spinEditSettlesTypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, value);

    QWidget window;
    auto* spin = new SpinEdit(1, 15, 5, &window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    other->setFocus();  // leaving the field settles it
    QCOMPARE(spin->value(), value);
    QCOMPARE(spin->text(), QString::number(value));
}

void WidgetsTest::spinEditReportsNothingWhileTheTextIsOutOfRange()
{
    SpinEdit spin(1, 8, 3);
    QSignalSpy changes(&spin, &QSpinBox::valueChanged);
    spin.selectAll();
    QTest::keyClicks(&spin, "9");
    QVERIFY(changes.isEmpty());
    QCOMPARE(spin.value(), 3);
    QTest::keyClick(&spin, Qt::Key_Return);
    QCOMPARE(spin.value(), 8);
    QCOMPARE(changes.size(), 1);
}

void WidgetsTest::radioGroupCanShowNoItem()
{
    RadioGroup group(QStringLiteral("poloha"), {QStringLiteral("rovně"), QStringLiteral("odbočka")}, 2);
    group.SetName(QStringLiteral("RGvyh1"));
    QSignalSpy clicks(&group, &RadioGroup::Clicked);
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
    QCOMPARE(group.findChild<QRadioButton*>(QStringLiteral("RGvyh1Item1")), group.Item(1));
}

QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
