// The live tools: the test window (Set commands, the status poll and its painted inputs) and the
// partner simulation window (its frame, the module's replies, the end message), driven through
// the real engine over the fake line, with the engine ticked by hand.

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include "DLGmanServis2.h"
#include "DLGsimulVsk2.h"
#include "input_lamp.h"
#include "radio_group.h"
#include "ui_test_support.h"

using namespace voskar;
using namespace voskar::test;

namespace {

// Copies a QByteArray's bytes into the Bytes type that FakeLine records, so that expected frames
// written as byte strings can be compared with app.Line.Written.
Bytes Of(const QByteArray& bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}
// The same copy for a Message from the protocol builders, such as StatusRequest() or
// SimulationEnd(), which lets Count look them up in the line's record.
Bytes Of(const Message& message)
{
    return Bytes(message.begin(), message.end());
}

// Finds a named child control of any type below the window. A missing name stops the whole run
// through qFatal rather than failing one row, and the name is printed so that a renamed control is
// easy to trace.
template <typename T>
T* Child(QWidget* window, const QString& name)
{
    T* child = window->findChild<T*>(name);
    if (child == nullptr) {
        qFatal("no control %s", qPrintable(name));
    }
    return child;
}

// Counts how many written frames equal the message byte for byte. The difference_type from
// std::count is returned as long, so callers compare with literals such as 2L.
long Count(const FakeLine& line, const Message& message)
{
    return std::count(line.Written.begin(), line.Written.end(), Of(message));
}

// Appends bytes to the fake line's incoming side. Nothing is read here; the engine picks them up
// on a later Tick, which is why every Deliver in the tests is followed by ticks.
void Deliver(FakeLine& line, const QByteArray& bytes)
{
    line.Incoming.insert(line.Incoming.end(), bytes.begin(), bytes.end());
}

// The name a screen reader announces: the control's own, else that of its label (a list on Linux
// reports its chosen item as its name and its label through the relation).
QString AccessibleName(QWidget* widget)
{
    // A widget with no accessible interface gets an empty name, which makes the non-empty check in
    // CheckNamesOfFocusableControls fail for it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    if (a == nullptr) {
        return QString();
    }
    if (!widget->accessibleName().isEmpty()) {
        return widget->accessibleName();
    }
    // This is the fallback for a control that has no accessibleName of its own, such as a list
    // whose label is a separate QLabel buddy.
    const auto labels = a->relations(QAccessible::Label);
    if (!labels.isEmpty()) {
        return labels.first().first->text(QAccessible::Name);
    }
    return a->text(QAccessible::Name);
}

// The colour the lamp shows, read from what it paints (inside the outline).
QColor PaintedColour(InputLamp* lamp)
{
    // Samples the centre pixel of a fresh grab, away from the 1 or 2 pixel outline that the lamp
    // draws at its edge.
    return lamp->grab().toImage().pixelColor(lamp->width() / 2, lamp->height() / 2);
}

// Every control the Tab key reaches has a name for a screen reader.
void CheckNamesOfFocusableControls(QWidget* window)
{
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Only Tab-reachable controls that are visible in this window are checked. Focus proxies
        // are skipped, and so are widgets whose parent is a spin box or a combo box (their inner
        // editors), so that the box itself carries the name.
        if (widget->isVisibleTo(window) && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            widget->focusProxy() == nullptr && widget->parentWidget() != nullptr &&
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) == nullptr &&
            qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr) {
            QVERIFY2(!AccessibleName(widget).trimmed().isEmpty(), qPrintable(widget->objectName()));
        }
    }
    // Both dialogs are expected to show neither a minimise nor a maximise button in their title
    // bar.
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// A complete five-byte status reply. statusReplies builds its longer, shorter and corrupted rows
// from it, and the painted-lamp test decodes it as SensorInputs 0x05, ButtonInputs 0x8001 and
// DetectorInputs 0xFF.
const QByteArray WrittenStatusReply("\x05\x01\x80\xFF*", 5);

}  // namespace

// Each slot builds its own TestApp and starts it, so no engine, line or window state carries over
// from one test or data row to the next.
class LiveWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Test window
    void setButtonSendsItsCommandOnce_data();
    void setButtonSendsItsCommandOnce();
    void busyEngineTakesNoCommand();
    void pollToggleCaptionsAndSetButtons();
    void restoreWhilePollingKeepsTheSetButtonsOff();
    void writtenStatusReplyIsPainted();
    void statusReplies_data();
    void statusReplies();
    void closingTheTestWindowStopsThePoll_data();
    void closingTheTestWindowStopsThePoll();
    void lampsShowWhetherTheirStateIsLive();

    // Simulation window
    void frameCarriesTheControls_data();
    void frameCarriesTheControls();
    void nextFrameAnswersTheModulesRequests();
    void simulationReplies_data();
    void simulationReplies();
    void endMessageOnceHoweverTheWindowCloses_data();
    void endMessageOnceHoweverTheWindowCloses();
    void simulationDoesNotOpenWhileBusy();
    void developerControls_data();
    void developerControls();
};

// ---- Test window ---------------------------------------------------------------------------------

void LiveWindowsTest::setButtonSendsItsCommandOnce_data()
{
    // Each row sets every control on the form. Only the fields that belong to the clicked Set
    // button have to reach the frame, and the sent label must describe that command in words.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("position");  // -1: none chosen
    QTest::addColumn<QList<int>>("relays");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("aspect");  // -1: none chosen
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("words");  // what the window says it sent

    const QList<int> none;
    // The frames are always seven bytes long and most contain zero bytes, so the length is given
    // explicitly instead of stopping at the first zero.
    const auto sent = [](const char* bytes) { return QByteArray(bytes, 7); };
    QTest::newRow("point 1 rovně") << "Button1" << 1 << 0 << none << 1 << -1 << sent("\x40\x54\x00\x01\x01\x01\x2A")
                                   << "přestavník 1 rovně";
    QTest::newRow("point 8 odbočka") << "Button1" << 8 << 1 << none << 1 << -1 << sent("\x40\x54\x07\x02\x01\x01\x2A")
                                     << "přestavník 8 odbočka";
    QTest::newRow("point, no position") << "Button1" << 4 << -1 << none << 1 << -1
                                        << sent("\x40\x54\x03\x00\x01\x01\x2A") << "přestavník 4 bez polohy";
    QTest::newRow("relays R1 and R16") << "Button2" << 1 << -1 << QList<int>{1, 16} << 1 << -1
                                       << sent("\x40\x45\x01\x80\x01\x01\x2A") << "relé R1, R16";
    QTest::newRow("relays R6, R9 and R14") << "Button2" << 1 << -1 << QList<int>{6, 9, 14} << 1 << -1
                                           << sent("\x40\x45\x20\x21\x01\x01\x2A") << "relé R6, R9, R14";
    QTest::newRow("no relay") << "Button2" << 1 << -1 << none << 1 << -1 << sent("\x40\x45\x00\x00\x01\x01\x2A")
                              << "relé, všechna vypnuta";
    QTest::newRow("signal 15 aspect 8") << "Button4" << 1 << -1 << none << 15 << 8
                                        << sent("\x40\x4E\x0F\x08\x01\x01\x2A") << "návěstidlo 15, přivolávací návěst";
    QTest::newRow("signal 2 aspect 4") << "Button4" << 1 << -1 << none << 2 << 4 << sent("\x40\x4E\x02\x04\x01\x01\x2A")
                                       << "návěstidlo 2, 40kmh (příští náv. VOLNO)";
    QTest::newRow("signal, no aspect") << "Button4" << 1 << -1 << none << 3 << -1
                                       << sent("\x40\x4E\x03\xFF\x01\x01\x2A") << "návěstidlo 3, bez kódu návěsti";
}

void LiveWindowsTest::setButtonSendsItsCommandOnce()
{
    QFETCH(QString, button);
    QFETCH(int, point);
    QFETCH(int, position);
    QFETCH(QList<int>, relays);
    QFETCH(int, signal);
    QFETCH(int, aspect);
    QFETCH(QByteArray, sent);
    QFETCH(QString, words);

    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    Child<QSpinBox>(&form, "SEvyh1")->setValue(point);
    Child<RadioGroup>(&form, "RGvyh1")->SetItemIndex(position);
    for (int n : relays) {
        Child<QCheckBox>(&form, QStringLiteral("CBrele%1").arg(n))->setChecked(true);
    }
    Child<QSpinBox>(&form, "SEnav1")->setValue(signal);
    // An index of -1 leaves the aspect list with no chosen item, and the "signal, no aspect" row
    // expects a distinct aspect byte in the frame for it.
    Child<QComboBox>(&form, "CBox1navest")->setCurrentIndex(aspect);

    auto* sentLine = Child<QLabel>(&form, "LBodeslano1");
    QVERIFY(sentLine->text().isEmpty());
    QTest::mouseClick(Child<QPushButton>(&form, button), Qt::LeftButton);
    QCOMPARE(sentLine->text(), QStringLiteral("Odesláno: ") + words);
    // The click only queues the command: the engine changes to SendOnce and nothing is written
    // until the engine is ticked.
    QCOMPARE(app.Engine().CommState(), TransferEngine::SendOnce);
    QVERIFY(app.Line.Written.empty());  // the engine sends, at its next tick
    app.Engine().Tick();
    // Two ticks are needed. By the end of the second the single frame is on the line and the
    // engine is back in Idle, which proves the command went out exactly once.
    app.Engine().Tick();
    QCOMPARE(app.Line.Written, std::vector<Bytes>{Of(sent)});
    QCOMPARE(app.Engine().CommState(), TransferEngine::Idle);
    form.hide();
}

void LiveWindowsTest::busyEngineTakesNoCommand()
{
    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    // StartVerify leaves the engine in ReadStart, the busy state that both the Set button and the
    // poll toggle must respect.
    app.Engine().StartVerify();
    auto* sentLine = Child<QLabel>(&form, "LBodeslano1");

    Child<QCheckBox>(&form, "CBrele3")->setChecked(true);
    Child<QPushButton>(&form, "Button2")->click();
    QCOMPARE(sentLine->text(), QStringLiteral("Neodesláno: modul je zaneprázdněn (verifikace)"));
    Child<QPushButton>(&form, "Button5")->click();  // the poll cannot start either
    QCOMPARE(sentLine->text(), QStringLiteral("Modul je zaneprázdněn: verifikace"));
    // The refused toggle leaves the engine's state alone and keeps its "off" caption. The Set
    // buttons also stay enabled, because being busy refuses a command without locking the form.
    QCOMPARE(app.Engine().CommState(), TransferEngine::ReadStart);
    QCOMPARE(Child<QPushButton>(&form, "Button5")->text(), QStringLiteral("Čtení vstupu ZAP"));
    QVERIFY(Child<QPushButton>(&form, "Button2")->isEnabled());
    app.Engine().Tick();
    app.Engine().Tick();

    QCOMPARE(app.Line.Written, std::vector<Bytes>{Of(CapacityRequest())});  // the verify's own only
    // The refused relay command is still stored in PendingCommand. After the cancel below, six
    // ticks still write only the verify's one frame, so the stored command is never sent on its
    // own.
    QCOMPARE(app.Live.PendingCommand, Of(RelayCommand(0x04, 0x00)));        // kept until the next Set

    // Dropped, not queued: once the verify is over, nothing goes out until the next Set.
    app.Engine().CancelTransfer();
    for (int tick = 0; tick < 6; ++tick) {
        app.Engine().Tick();
    }
    QCOMPARE(app.Line.Written.size(), std::size_t{1});
    // A new click after the engine is idle is accepted and reported as sent in words.
    Child<QPushButton>(&form, "Button2")->click();
    QCOMPARE(sentLine->text(), QStringLiteral("Odesláno: relé R3"));
    form.hide();
}

void LiveWindowsTest::pollToggleCaptionsAndSetButtons()
{
    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    auto* toggle = Child<QPushButton>(&form, "Button5");
    const QList<QPushButton*> setButtons{Child<QPushButton>(&form, "Button1"), Child<QPushButton>(&form, "Button2"),
                                         Child<QPushButton>(&form, "Button4")};
    QCOMPARE(toggle->text(), QStringLiteral("Čtení vstupu ZAP"));

    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);  // the keyboard works the toggle as the mouse does
    // Starting the poll moves the engine to StatusSend, changes the caption and disables all three
    // Set buttons, so that commands cannot interleave with the repeated status requests.
    QCOMPARE(app.Engine().CommState(), TransferEngine::StatusSend);
    QCOMPARE(toggle->text(), QStringLiteral("Opak. čtení ZAP"));
    for (QPushButton* button : setButtons) {
        QVERIFY(!button->isEnabled());
    }
    for (int tick = 0; tick < 6; ++tick) {
        app.Engine().Tick();  // stopped below from state 32
    }
    // Six ticks without replies produce exactly two status requests, which shows the pace of the
    // poll at one request per three ticks when the module does not answer.
    QCOMPARE(Count(app.Line, StatusRequest()), 2L);

    // Stopping returns the engine to Idle at once and re-enables the Set buttons. The eight ticks
    // after it must add no further status request.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(app.Engine().CommState(), TransferEngine::Idle);
    QCOMPARE(toggle->text(), QStringLiteral("Opak. čtení VYP"));
    for (QPushButton* button : setButtons) {
        QVERIFY(button->isEnabled());
    }
    for (int tick = 0; tick < 8; ++tick) {
        app.Engine().Tick();
    }
    QCOMPARE(Count(app.Line, StatusRequest()), 2L);
    form.hide();
}

void LiveWindowsTest::restoreWhilePollingKeepsTheSetButtonsOff()
{
    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    auto* toggle = Child<QPushButton>(&form, "Button5");
    Child<QSpinBox>(&form, "SEvyh1")->setValue(6);
    toggle->click();
    QCOMPARE(app.Engine().CommState(), TransferEngine::StatusSend);

    // MinimiseAndRestore comes from the test support code. Afterwards the Set buttons must still
    // be disabled, the caption must still show that the poll is on, and the spin box value entered
    // before must be kept.
    QVERIFY(MinimiseAndRestore(&form));

    for (const char* name : {"Button1", "Button2", "Button4"}) {
        QVERIFY2(!Child<QPushButton>(&form, name)->isEnabled(), name);
    }
    QCOMPARE(toggle->text(), QStringLiteral("Opak. čtení ZAP"));
    QCOMPARE(Child<QSpinBox>(&form, "SEvyh1")->value(), 6);
    QVERIFY(app.Engine().Polling());
    form.hide();
}

void LiveWindowsTest::writtenStatusReplyIsPainted()
{
    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    Child<QPushButton>(&form, "Button5")->click();
    // The first tick writes the status request. The reply is then delivered, and three more ticks
    // let the engine read and decode it before Timer1Timer repaints the lamps from the live state.
    app.Engine().Tick();  // "@S0000*"
    Deliver(app.Line, WrittenStatusReply);
    for (int tick = 0; tick < 3; ++tick) {
        app.Engine().Tick();
    }
    form.Timer1Timer();

    const QColor yellow(255, 255, 0), white(255, 255, 255), aqua(0, 255, 255), red(255, 0, 0), green(0, 128, 0);
    struct Lamp {
        QString name;
        QColor colour;
        bool lit;
    };
    QList<Lamp> expected;
    for (int n = 1; n <= 16; ++n) {
        const QColor clear = n >= 15 ? aqua : white;
        // ButtonInputs 0x8001 lights TL1 (bit 0, yellow) and TL16 (bit 15, red). Unlit TL15 and
        // TL16 use aqua and the other unlit TL lamps use white.
        expected.push_back({QStringLiteral("TL%1").arg(n), n == 1 ? yellow : n == 16 ? red : clear, n == 1 || n == 16});
    }
    for (int n = 1; n <= 8; ++n) {
        // SensorInputs 0x05 sets bits 0 and 2, so SN1 and SN3 are green and lit. DetectorInputs
        // 0xFF lights all eight DET lamps red.
        expected.push_back({QStringLiteral("SN%1").arg(n), n == 1 || n == 3 ? green : white, n == 1 || n == 3});
        expected.push_back({QStringLiteral("DET%1").arg(n), red, true});
    }
    for (const Lamp& lamp : expected) {
        auto* shape = Child<InputLamp>(&form, QStringLiteral("Sh%1").arg(lamp.name));
        QCOMPARE(PaintedColour(shape), lamp.colour);
        // Each lamp's accessible name is its own name, and its description tells a screen reader
        // whether it is on or off.
        QCOMPARE(AccessibleName(shape), lamp.name);
        QCOMPARE(shape->accessibleDescription(), lamp.lit ? QStringLiteral("zapnuto") : QStringLiteral("vypnuto"));
    }
    // TL8 and SN8 close their groups with a 2-pixel outline, the others have 1 pixel.
    for (const char* name : {"ShTL8", "ShSN8", "ShTL7", "ShDET8"}) {
        auto* lamp = Child<InputLamp>(&form, name);
        const QImage image = lamp->grab().toImage();
        const bool wide = qstrcmp(name, "ShTL8") == 0 || qstrcmp(name, "ShSN8") == 0;
        // Column 0 is always outline. Column 1 is outline only for the wide lamps; for the others
        // it already shows the fill, which is compared with the centre colour.
        QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(Qt::black));
        QCOMPARE(image.pixelColor(1, image.height() / 2), wide ? QColor(Qt::black) : PaintedColour(lamp));
    }
    form.hide();
}

void LiveWindowsTest::statusReplies_data()
{
    QTest::addColumn<QByteArray>("reply");  // arriving in the tick after the request
    QTest::addColumn<bool>("taken");

    QTest::newRow("as written") << WrittenStatusReply << true;
    // A reply longer than five bytes is still taken, with the bytes after the first five ignored.
    // The five-byte form, with '*' at index 4, is what the valid rows share.
    QTest::newRow("longer, the rest ignored") << WrittenStatusReply + QByteArray("\x33\x2A\x00", 3) << true;
    QTest::newRow("four bytes") << WrittenStatusReply.left(4) << false;
    QTest::newRow("byte 4 not *") << QByteArray("\x05\x01\x80\xFF\x2B", 5) << false;
    QTest::newRow("star one place early") << QByteArray("\x05\x01\x80*\x00", 5) << false;
    // A reply that fills the buffer is rejected even though its first five bytes are valid.
    QTest::newRow("flood of 101 bytes") << WrittenStatusReply + QByteArray(96, '*') << false;
    QTest::newRow("no reply") << QByteArray() << false;
}

void LiveWindowsTest::statusReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, taken);

    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    // What an earlier reply left.
    app.Live.SensorInputs = 0x40;
    app.Live.ButtonInputs = 0x0100;
    app.Live.DetectorInputs = 0x02;
    form.Timer1Timer();

    Child<QPushButton>(&form, "Button5")->click();
    app.Engine().Tick();
    Deliver(app.Line, reply);
    for (int tick = 0; tick < 3; ++tick) {
        app.Engine().Tick();
    }
    form.Timer1Timer();

    QCOMPARE(app.Live.SensorInputs, taken ? 0x05 : 0x40);
    QCOMPARE(app.Live.ButtonInputs, taken ? 0x8001 : 0x0100);
    QCOMPARE(app.Live.DetectorInputs, taken ? 0xFF : 0x02);
    // The old values 0x40, 0x0100 and 0x02 light SN7, TL9 and DET2. A taken reply switches SN7 and
    // TL9 off and DET1 on, while DET2 stays lit under both values.
    QCOMPARE(Child<InputLamp>(&form, "ShSN7")->Lit(), !taken);
    QCOMPARE(Child<InputLamp>(&form, "ShTL9")->Lit(), !taken);
    QCOMPARE(Child<InputLamp>(&form, "ShTL16")->Lit(), taken);
    QCOMPARE(Child<InputLamp>(&form, "ShDET2")->Lit(), true);
    QCOMPARE(Child<InputLamp>(&form, "ShDET1")->Lit(), taken);

    // The poll goes on: the next request, and a good reply to it is taken.
    QCOMPARE(app.Engine().CommState(), TransferEngine::StatusSend);
    app.Engine().Tick();
    QCOMPARE(Count(app.Line, StatusRequest()), 2L);
    Deliver(app.Line, QByteArray("\x00\x00\x00\x00*", 5));
    for (int tick = 0; tick < 3; ++tick) {
        app.Engine().Tick();
    }
    QCOMPARE(app.Live.SensorInputs + app.Live.ButtonInputs + app.Live.DetectorInputs, 0);
    // No message was shown to the user for any of the rejected replies.
    QVERIFY(app.Presenter.Shown.empty());
    form.hide();
}

void LiveWindowsTest::closingTheTestWindowStopsThePoll_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ZAVŘÍT") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

void LiveWindowsTest::closingTheTestWindowStopsThePoll()
{
    QFETCH(QString, how);

    TestApp app;
    app.Start();
    // Checked after exec() has returned: a failed check inside would leave the window open.
    bool opened = false;
    int pollingState = 0;
    WhenModalOpens([&](QWidget* modal) {
        opened = modal == &app.Form().ManualForm2();
        Child<QPushButton>(modal, "Button5")->click();
        app.Engine().Tick();
        // One tick after the poll starts, the engine has written its request and waits in
        // StatusWait1. This is the state the close has to cancel.
        pollingState = app.Engine().CommState();
        if (how == QLatin1String("button")) {
            Child<QPushButton>(modal, "Button3")->click();
        } else if (how == QLatin1String("close box")) {
            modal->close();
        } else {
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    app.Menu<QAction>("Manulnzen1")->trigger();
    QVERIFY(opened);
    // Each of the three ways of closing must leave the engine in Idle, with no poll still running
    // behind the closed window.
    QCOMPARE(pollingState, TransferEngine::StatusWait1);
    QCOMPARE(app.Engine().CommState(), TransferEngine::Idle);

    // The main window's module commands work again.
    app.Control<QPushButton>("BTtest1")->click();
    // BTtest1 is accepted and moves the engine into its identify exchange. The four ticks after it
    // add no status request, so the count stays at the one written during the poll.
    QCOMPARE(app.Engine().CommState(), TransferEngine::IdentifyWait1);
    for (int tick = 0; tick < 4; ++tick) {
        app.Engine().Tick();
    }
    QCOMPARE(Count(app.Line, StatusRequest()), 1L);

    // Opened again, the Set buttons work, and the toggle no longer claims that reading runs.
    bool setEnabled = false;
    bool shownLive = true;
    QString caption;
    WhenModalOpens([&](QWidget* modal) {
        setEnabled = Child<QPushButton>(modal, "Button1")->isEnabled();
        caption = Child<QPushButton>(modal, "Button5")->text();
        // A reopened window must not show its lamps as current, even though values from the
        // earlier poll are still stored.
        shownLive = Child<InputLamp>(modal, "ShSN1")->Current();
        modal->close();
    });
    app.Menu<QAction>("Manulnzen1")->trigger();
    QVERIFY(setEnabled);
    QCOMPARE(caption, QStringLiteral("Opak. čtení VYP"));
    QVERIFY(!shownLive);
}

void LiveWindowsTest::lampsShowWhetherTheirStateIsLive()
{
    TestApp app;
    app.Start();
    TManualForm2& form = app.Form().ManualForm2();
    form.show();
    auto* reading = Child<QLabel>(&form, "LBstav1");
    auto* sn1 = Child<InputLamp>(&form, "ShSN1");
    auto* det2 = Child<InputLamp>(&form, "ShDET2");
    // Writes one status request, delivers the given reply (empty means silence) and runs three
    // ticks to decode it. Timer1Timer then repaints the form from the result.
    const auto replyTo = [&](const QByteArray& reply) {
        app.Engine().Tick();  // "@S0000*"
        Deliver(app.Line, reply);
        for (int tick = 0; tick < 3; ++tick) {
            app.Engine().Tick();
        }
        form.Timer1Timer();
    };
    const auto allLamps = form.findChildren<InputLamp*>();
    const auto allCurrent = [&](bool current) {
        return std::all_of(allLamps.begin(), allLamps.end(),
                           [current](InputLamp* lamp) { return lamp->Current() == current; });
    };

    // Nothing read yet: nothing is shown as live.
    QCOMPARE(reading->text(), QStringLiteral("stav vstupů dosud nečten"));
    QVERIFY(allCurrent(false));

    Child<QPushButton>(&form, "Button5")->click();
    // Switching the poll on does not make the lamps current by itself; they only become current
    // when a reply is decoded.
    QVERIFY(allCurrent(false));  // polling, but no reply yet
    replyTo(QByteArray("\x01\x00\x00\x02*", 5));
    QVERIFY(allCurrent(true));
    // While the state is current, the lamps paint the written colours of
    // writtenStatusReplyIsPainted, and the reading label carries the time of the reply.
    QCOMPARE(PaintedColour(sn1), QColor(0, 128, 0));  // the written colours while reading runs
    QCOMPARE(PaintedColour(det2), QColor(255, 0, 0));
    const QRegularExpression time(QStringLiteral("^stav vstupů z \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(time.match(reading->text()).hasMatch(), qPrintable(reading->text()));

    // The module falls silent: after three unanswered requests the state is no longer live.
    for (int request = 0; request < 3; ++request) {
        // Three requests in a row without an answer make every lamp not current. One good reply
        // afterwards makes them current again.
        replyTo(QByteArray());
    }
    QVERIFY(allCurrent(false));
    replyTo(QByteArray("\x01\x00\x00\x02*", 5));
    QVERIFY(allCurrent(true));
    const QString lastReading = reading->text();

    // Reading switched off: the same lamps, faded, and described as not current.
    Child<QPushButton>(&form, "Button5")->click();
    QVERIFY(allCurrent(false));
    QVERIFY(sn1->Lit());
    // A faded lamp keeps its on/off state but changes its colour, and on and off must still look
    // different. The reading label keeps the time of the last reply.
    QVERIFY(PaintedColour(sn1) != QColor(0, 128, 0));
    QVERIFY(PaintedColour(det2) != QColor(255, 0, 0));
    QVERIFY(PaintedColour(sn1) != PaintedColour(Child<InputLamp>(&form, "ShSN2")));  // on and off still told apart
    QCOMPARE(sn1->accessibleDescription(), QStringLiteral("zapnuto, neaktuální"));
    QCOMPARE(reading->text(), lastReading);

    // Switched on again: the old state is not live until the module answers anew.
    Child<QPushButton>(&form, "Button5")->click();
    // Switching the poll back on does not revive the old state; it stays not current until a new
    // reply is decoded.
    QVERIFY(allCurrent(false));
    replyTo(QByteArray("\x00\x00\x00\x00*", 5));
    QVERIFY(allCurrent(true));
    QVERIFY(!sn1->Lit());
    form.hide();
}

// ---- Simulation window -----------------------------------------------------------------------------

namespace {

// The simulation window shown, with its own timer held so that the test gives the 600 ms ticks.
TSimulForm1& ShowSimulation(TestApp& app)
{
    // Timer1 is stopped right after show() so that its 600 ms timeouts cannot add frames. Each
    // test instead calls Timer1Timer itself and counts the frames exactly.
    TSimulForm1& form = app.Form().SimulForm1();
    form.show();
    Child<QTimer>(&form, "Timer1")->stop();
    return form;
}

}  // namespace

void LiveWindowsTest::frameCarriesTheControls_data()
{
    QTest::addColumn<bool>("developer");
    QTest::addColumn<int>("trackA");
    QTest::addColumn<bool>("entryA");
    QTest::addColumn<int>("trackB");
    QTest::addColumn<bool>("entryB");
    QTest::addColumn<int>("request");
    QTest::addColumn<QList<int>>("detectors");
    QTest::addColumn<QList<int>>("sensors");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("full frame example") << true << 3 << true << 5 << false << 0 << QList<int>{1, 8} << QList<int>{}
                                        << QByteArray("\x40\x00\x00\x5B\x81\x00\x2A", 7);
    QTest::newRow("request 14, track B 7 entering, sensors")
        << true << 0 << false << 7 << true << 14 << QList<int>{} << QList<int>{1, 3}
        << QByteArray("\x40\x0E\x00\xF0\x00\x05\x2A", 7);
    QTest::newRow("developer mode off: no tracks") << false << 3 << true << 5 << true << 0 << QList<int>{2}
                                                   << QList<int>{8} << QByteArray("\x40\x00\x00\x00\x02\x80\x2A", 7);
}

void LiveWindowsTest::frameCarriesTheControls()
{
    QFETCH(bool, developer);
    QFETCH(int, trackA);
    QFETCH(bool, entryA);
    QFETCH(int, trackB);
    QFETCH(bool, entryB);
    QFETCH(int, request);
    QFETCH(QList<int>, detectors);
    QFETCH(QList<int>, sensors);
    QFETCH(QByteArray, frame);

    TestApp app;
    // Settings are written before Start so that the developer option applies when the simulation
    // window is built.
    app.WriteSettings(developer ? "[Options]\nDeveloper=1\n" : "[Options]\nDeveloper=0\n");
    app.Start();
    TSimulForm1& form = ShowSimulation(app);
    // Hidden without the developer mode, but holding values all the same.
    Child<QSpinBox>(&form, "SEkolejA")->setValue(trackA);
    Child<QCheckBox>(&form, "CBvjezd1")->setChecked(entryA);
    Child<QSpinBox>(&form, "SEkolejB")->setValue(trackB);
    Child<QCheckBox>(&form, "CBvjezd2")->setChecked(entryB);
    // The request spin box is set only in developer rows. In the other row the frame must still
    // carry no tracks, even though the hidden track controls hold values.
    if (developer) {
        Child<QSpinBox>(&form, "SEnavREQa")->setValue(request);
    }
    for (int n : detectors) {
        Child<QCheckBox>(&form, QStringLiteral("CBdet%1").arg(n))->setChecked(true);
    }
    for (int n : sensors) {
        Child<QCheckBox>(&form, QStringLiteral("CBsen%1").arg(n))->setChecked(true);
    }
    // Aspects chosen for signals nobody asks about count for nothing.
    Child<QComboBox>(&form, "CBoxNav1")->setCurrentIndex(3);

    // Timer1Timer only queues a frame in SimulationSend. The one tick after it writes that frame
    // and leaves the engine waiting for a reply in SimulationWait.
    form.Timer1Timer();
    QCOMPARE(app.Engine().CommState(), TransferEngine::SimulationSend);
    app.Engine().Tick();
    QCOMPARE(app.Line.Written, std::vector<Bytes>{Of(frame)});
    QCOMPARE(app.Engine().CommState(), TransferEngine::SimulationWait);
    form.reject();
}

void LiveWindowsTest::nextFrameAnswersTheModulesRequests()
{
    TestApp app;
    app.WriteSettings("[Options]\nDeveloper=1\n");
    app.Start();
    TSimulForm1& form = ShowSimulation(app);
    Child<QComboBox>(&form, "CBoxNav1")->setCurrentIndex(1);  // "40km/h"
    Child<QComboBox>(&form, "CBoxNav2")->setCurrentIndex(2);  // "přivolávací n."
    Child<QComboBox>(&form, "CBoxNav15")->setCurrentIndex(3);
    QCOMPARE(Child<QLabel>(&form, "LBspeedA")->text(), QStringLiteral("A="));

    struct Step {
        QByteArray reply;
        // Byte 2 of the next frame is the part compared, and it changes from step to step with the
        // requests that the previous reply made.
        std::uint8_t answers;  // wire byte 2 of the frame that follows
        QString reqA, reqB, speed, count;
    };
    const QList<Step> steps{
        {QByteArray("\x00\x21\x0E\x00\x00\x00*", 7), 0x09, "1", "2", "2", "1"},
        {QByteArray("\x00\xF0\x01\x00\x00\x00*", 7), 0x0C, "0", "15", "1", "2"},   // request B only
        {QByteArray("\x00\xFF\x03\x00\x00\x00*", 7), 0x0F, "15", "15", "3", "3"},  // both the same
    };
    // The first frame is written before the loop. Each step then delivers a reply, reads it in one
    // tick, queues the next frame with Timer1Timer and writes it in a second tick.
    form.Timer1Timer();
    app.Engine().Tick();
    for (const Step& step : steps) {
        Deliver(app.Line, step.reply);
        app.Engine().Tick();
        form.Timer1Timer();
        app.Engine().Tick();
        QCOMPARE(app.Line.Written.back()[2], step.answers);
        QCOMPARE(Child<QLabel>(&form, "LBreqNavA")->text(), step.reqA);
        QCOMPARE(Child<QLabel>(&form, "LBreqNavB")->text(), step.reqB);
        QCOMPARE(Child<QLabel>(&form, "LBspeedA")->text(), step.speed);
        // LBtikRX counts the replies taken: 1, 2 and 3 over the three steps.
        QCOMPARE(Child<QLabel>(&form, "LBtikRX")->text(), step.count);
    }
    form.reject();
}

void LiveWindowsTest::simulationReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("taken");

    QTest::newRow("7 bytes ending in *") << QByteArray("\x00\x21\x01\x00\x00\x00*", 7) << true;
    QTest::newRow("7 bytes with * inside") << QByteArray("\x00*\x01****", 7) << true;
    QTest::newRow("6 bytes") << QByteArray("\x00\x21\x01\x00\x00*", 6) << false;
    QTest::newRow("8 bytes") << QByteArray("\x00\x21\x01\x00\x00\x00**", 8) << false;
    QTest::newRow("7 bytes not ending in *") << QByteArray("\x00\x21\x01\x00\x00*\x00", 7) << false;
    QTest::newRow("flood of 101 bytes") << QByteArray(101, '*') << false;
    QTest::newRow("no reply") << QByteArray() << false;
}

void LiveWindowsTest::simulationReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, taken);

    TestApp app;
    app.Start();
    // The counters start from non-zero values, so the label shows either 41 kept or 42 after one
    // more reply, and a rejected reply cannot be confused with a reset.
    app.Live.TikRX = 41;  // replies counted in an earlier opening
    app.Live.ReqNavA = 3;
    TSimulForm1& form = ShowSimulation(app);
    form.Timer1Timer();
    app.Engine().Tick();
    Deliver(app.Line, reply);
    app.Engine().Tick();
    app.Engine().Tick();
    form.Timer1Timer();

    QCOMPARE(Child<QLabel>(&form, "LBtikRX")->text(), taken ? QStringLiteral("42") : QStringLiteral("41"));
    // A taken reply sets the A request to the low nibble of its byte 1. For example, 0x21 & 0x0F
    // gives 1, and for the row with '*' inside, 0x2A & 0x0F gives 10.
    QCOMPARE(Child<QLabel>(&form, "LBreqNavA")->text(), QString::number(taken ? (reply[1] & 0x0F) : 3));
    QVERIFY(app.Presenter.Shown.empty());

    // The exchange goes on with the next frame, into an emptied buffer.
    app.Engine().Tick();
    QCOMPARE(app.Line.Written.size(), std::size_t{2});
    QVERIFY(app.Engine().RxBuffer().empty());
    Deliver(app.Line, QByteArray("\x00\x00\x00\x00\x00\x00*", 7));
    app.Engine().Tick();
    QCOMPARE(app.Live.TikRX, taken ? 43 : 42);
    form.reject();
}

void LiveWindowsTest::endMessageOnceHoweverTheWindowCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ZAVŘÍT") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

void LiveWindowsTest::endMessageOnceHoweverTheWindowCloses()
{
    QFETCH(QString, how);

    TestApp app;
    app.Start();
    // Checked after exec() has returned: a failed check inside would leave the window open.
    TSimulForm1* form = nullptr;
    bool timerRan = false;
    int exchangeState = 0;
    WhenModalOpens([&](QWidget* modal) {
        form = qobject_cast<TSimulForm1*>(modal);
        timerRan = Child<QTimer>(modal, "Timer1")->isActive();
        // The form is reached through app.Form() because the modal widget is only known as a
        // QWidget inside the callback. The frame and tick leave a reply outstanding when the
        // window closes.
        app.Form().SimulForm1().Timer1Timer();
        app.Engine().Tick();  // a frame out, its reply awaited
        exchangeState = app.Engine().CommState();
        if (how == QLatin1String("button")) {
            Child<QPushButton>(modal, "Button1")->click();
        } else if (how == QLatin1String("close box")) {
            modal->close();
        } else {
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    app.Menu<QAction>("Testnastavencesty1")->trigger();

    QCOMPARE(form, &app.Form().SimulForm1());
    QVERIFY(timerRan);
    QCOMPARE(exchangeState, TransferEngine::SimulationWait);
    // Each way of closing stops the window's timer, returns the engine to Idle and writes the end
    // message exactly once, as the last frame on the line.
    QVERIFY(!Child<QTimer>(form, "Timer1")->isActive());
    QCOMPARE(app.Engine().CommState(), TransferEngine::Idle);
    QCOMPARE(Count(app.Line, SimulationEnd()), 1L);
    QCOMPARE(app.Line.Written.back(), Of(SimulationEnd()));

    // A reply arriving late is not decoded, and nothing more goes out.
    const std::size_t written = app.Line.Written.size();
    Deliver(app.Line, QByteArray("\x00\x21\x01\x00\x00\x00*", 7));
    for (int tick = 0; tick < 8; ++tick) {
        app.Engine().Tick();
    }
    // A reply arriving after the end message is delivered and ticked but never decoded: TikRX
    // stays 0 and no further frames are written.
    QCOMPARE(app.Live.TikRX, 0);
    QCOMPARE(app.Line.Written.size(), written);
}

void LiveWindowsTest::simulationDoesNotOpenWhileBusy()
{
    TestApp app;
    app.Start();
    app.Engine().StartRead();
    // The menu action would block in the window's exec() if the window opened, because no
    // WhenModalOpens callback is set here to close it.
    app.Menu<QAction>("Testnastavencesty1")->trigger();  // would not return if the window opened
    QVERIFY(!app.Form().SimulForm1().isVisible());
    QCOMPARE(app.Engine().CommState(), TransferEngine::ReadStart);
    // The busy ReadStart state is left untouched, and the refused opening writes nothing to the
    // line.
    QVERIFY(app.Line.Written.empty());
}

void LiveWindowsTest::developerControls_data()
{
    QTest::addColumn<bool>("developer");
    QTest::newRow("developer mode on") << true;
    QTest::newRow("developer mode off") << false;
}

void LiveWindowsTest::developerControls()
{
    QFETCH(bool, developer);

    TestApp app;
    // The "off" row omits the Developer key entirely, so a missing key must behave like
    // Developer=0.
    app.WriteSettings(developer ? "[Options]\nDeveloper=1\n" : "[Options]\n");
    app.Start();
    TSimulForm1& form = ShowSimulation(app);
    for (const char* name :
         {"LBkolej1", "SEkolejA", "CBvjezd1", "SEkolejB", "CBvjezd2", "LBreqA", "SEnavREQa", "LBspeedA"}) {
        // Every developer-only control is visible exactly when the mode is on, and hidden
        // otherwise.
        QVERIFY2(Child<QWidget>(&form, name)->isVisible() == developer, name);
    }
    // Track numbers are three bits; 8 would be the entry flag.
    QCOMPARE(Child<QSpinBox>(&form, "SEkolejA")->maximum(), 7);
    for (int n = 1; n <= 15; ++n) {
        auto* list = Child<QComboBox>(&form, QStringLiteral("CBoxNav%1").arg(n));
        QCOMPARE(list->currentText(), QStringLiteral("STUJ"));
        // Every one of the fifteen aspect lists starts on STUJ, is not editable, and carries its
        // own numbered accessible name.
        QVERIFY(!list->isEditable());  // so it cannot lose its chosen item
        QCOMPARE(AccessibleName(list), QStringLiteral("Návěst %1").arg(n));
    }
    CheckNamesOfFocusableControls(&form);
    form.reject();

    TManualForm2& manual = app.Form().ManualForm2();
    manual.show();
    // The same screen-reader check runs on the test window, whose point spin box gets its name
    // from its label.
    CheckNamesOfFocusableControls(&manual);
    QCOMPARE(AccessibleName(Child<QSpinBox>(&manual, "SEvyh1")), QStringLiteral("přestavník č."));
    manual.hide();
}

VOSKAR_QTEST_MAIN(LiveWindowsTest)
#include "tst_live_windows.moc"
