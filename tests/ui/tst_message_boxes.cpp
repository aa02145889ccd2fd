// The real message boxes: their three kinds, and the engine's timer going on while one is open.

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QTest>

#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

// Lets MessageKind values be stored in QTest's data columns and read back by QFETCH, which keep
// each cell as a QVariant.
Q_DECLARE_METATYPE(voskar::MessageKind)

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void boxesOfTheThreeKinds_data();
    void boxesOfTheThreeKinds();
    void ticksGoOnWhileAnEngineNoticeIsOpen();
};

// Gives one row per message kind, with the title and icon the real box should show for it. Only
// the information row carries detail text. The icon is kept as an int so that QCOMPARE against
// box->icon() compares plain integers.
void MessageBoxesTest::boxesOfTheThreeKinds_data()
{
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");

    QTest::newRow("warning") << MessageKind::Warning << QString() << "Warning" << int(QMessageBox::Warning);
    QTest::newRow("information with detail") << MessageKind::Information << "0060: modul 12, data 00"
                                             << "Information" << int(QMessageBox::Information);
    QTest::newRow("plain") << MessageKind::Plain << QString() << "Voskar CFG" << int(QMessageBox::NoIcon);
}

// The callback records what the open box shows and then presses OK. The comparisons after Show
// read only those captured values, so they hold only if the callback ran while the box was open.
void MessageBoxesTest::boxesOfTheThreeKinds()
{
    QFETCH(MessageKind, kind);
    QFETCH(QString, detail);
    QFETCH(QString, title);
    QFETCH(int, icon);

    QString shownTitle;
    QString shownText;
    QString shownDetail;
    // -1 is no QMessageBox::Icon value, so it still shows in the failure output if the callback
    // never ran.
    int shownIcon = -1;
    QMessageBox::StandardButtons buttons;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownDetail = box->detailedText();
        shownIcon = box->icon();
        buttons = box->standardButtons();
        // Pressing OK ends the box's modal loop; without this click, Show would wait on the box.
        box->button(QMessageBox::Ok)->click();
    });
    BoxPresenter presenter;
    // The text has a doubled and a trailing space, so the comparison also proves that the text
    // reaches the box unchanged.
    presenter.Show(nullptr, kind, QStringLiteral("Chyba otevření  COM3  "), detail);

    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, QStringLiteral("Chyba otevření  COM3  "));
    QCOMPARE(shownDetail, detail);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void MessageBoxesTest::ticksGoOnWhileAnEngineNoticeIsOpen()
{
    // A module that never answers: a read ends with a warning after the capacity request's two
    // ticks, and the box opens from the engine's notice.
    TestApp app;
    app.Start(5, nullptr, /*realBoxes=*/true);
    // How many engine ticks must pass behind the open box before the watch closes it.
    constexpr long long TicksToWatch = 20;

    bool boxSeen = false;
    bool boxClosed = false;
    QString boxText;
    QString boxTitle;
    long long ticksAtOpen = 0;
    long long ticksAtClose = 0;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        boxSeen = true;
        boxText = box->text();
        boxTitle = box->windowTitle();
        ticksAtOpen = app.Engine().TickCount();
        // Close the box once the engine has been ticked a while behind it, or give up after 10 s.
        auto* watch = new QTimer(box);
        // The clock lives on the heap because the lambda runs long after this callback returns;
        // the lambda deletes the clock when it closes the box.
        auto* clock = new QElapsedTimer;
        clock->start();
        // Using box as the context object ties the connection to the box's lifetime, and the watch
        // timer is the box's child, so both go with the box.
        QObject::connect(watch, &QTimer::timeout, box, [&, box, watch, clock] {
            // Keeps polling until enough ticks have passed or 10 s have gone by. For example, with
            // ticksAtOpen at 2, the box stays open until TickCount reaches 22.
            if (app.Engine().TickCount() < ticksAtOpen + TicksToWatch && clock->elapsed() < 10000) {
                return;
            }
            watch->stop();
            delete clock;
            ticksAtClose = app.Engine().TickCount();
            box->button(QMessageBox::Ok)->click();
            boxClosed = true;
        });
        // The watch fires only while the box's modal loop keeps handling timer events.
        watch->start(5);
    });

    app.Menu<QAction>("ReadData1")->trigger();
    // The 20 s limit is longer than the watch's 10 s give-up. An engine that stalls behind the box
    // therefore fails the tick comparison below instead of timing out here.
    QTRY_VERIFY_WITH_TIMEOUT(boxClosed, 20000);

    QVERIFY(boxSeen);
    QCOMPARE(boxTitle, QStringLiteral("Warning"));
    QCOMPARE(boxText, QStringLiteral("Chyba čtení dat !"));
    // Falls short only when the 10 s give-up closed the box; the message then reports how many
    // ticks passed.
    QVERIFY2(ticksAtClose >= ticksAtOpen + TicksToWatch,
             qPrintable(QStringLiteral("%1 ticks while the box was open").arg(ticksAtClose - ticksAtOpen)));
    // The failed read must leave the engine's comm state at 0 and the progress bar hidden.
    QCOMPARE(app.Engine().CommState(), 0);
    QVERIFY(app.Control<QWidget>("PBar1")->isHidden());
}

VOSKAR_QTEST_MAIN(MessageBoxesTest)
#include "tst_message_boxes.moc"
