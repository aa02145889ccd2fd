// voskar-virtual-module as the live tools meet it: its answers to the status request and the
// partner frame, the commands on its standard input that change them while it runs, the manual
// commands it logs in words, and the demo train. The test speaks to the pseudo-terminal itself.

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include "live_module_process.h"
#include "pty_line.h"
#include "throwaway_home.h"

using voskar::test::LiveModuleProcess;

// The Input enum must be a registered metatype to serve as a data column in
// runsOnWithoutInput_data.
Q_DECLARE_METATYPE(LiveModuleProcess::Input)

namespace {

// Its reply is the module's four input bytes followed by '*', as the expected replies below show.
const QByteArray StatusRequest("@S0000*");
// A partner frame: no request, no answers, tracks, detectors and sensors all clear.
const QByteArray PartnerFrame("@\x00\x00\x00\x00\x00*", 7);

using Line = voskar::test::PtyLine;

}  // namespace

// Each test function starts its own module and opens the pseudo-terminal with a PtyLine; cleanup
// kills whatever is still running.
class VirtualModuleLiveTest : public QObject {
    Q_OBJECT

private slots:
    // The test stops at once if the temporary directory could not be made.
    void initTestCase() { QVERIFY(home_.isValid()); }

    void cleanup() { module_.Kill(); }

    // Each accepted command answers with one line on stderr; the test waits for all of them
    // before it asks, since standard input and the line are read independently.
    void consoleCommands_data()
    {
        // Extra command-line options given to the module at start.
        QTest::addColumn<QStringList>("options");
        // Commands typed on standard input, one per newline.
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        // Decimal and 0x forms are both accepted; the status reply carries the four values as
        // typed.
        QTest::newRow("inputs, decimal and hex") << QStringList{} << QByteArray("inputs 5 1 0x80 255\n")
                                                 << StatusRequest << QByteArray::fromHex("050180ff2a");
        // Input names are taken in either case: tl9 is pressed and TL9 released, so only TL1 and
        // TL16 stay pressed.
        QTest::newRow("press and release")
            << QStringList{} << QByteArray("press TL1\npress TL16\npress tl9\nrelease TL9\n") << StatusRequest
            << QByteArray::fromHex("000180002a");
        // CR LF endings are accepted too; SN1 is set and cleared again, so only SN8 and DET1
        // remain set.
        QTest::newRow("set and clear, CR LF")
            << QStringList{} << QByteArray("set SN8\r\nset DET1\r\nset SN1\r\nclear SN1\r\n") << StatusRequest
            << QByteArray::fromHex("800000012a");
        // The commands change the values given by --inputs rather than replacing them: each clears
        // one input out of the all-set state.
        QTest::newRow("changes what --inputs set")
            << QStringList{"--inputs", "255,255,255,255"} << QByteArray("clear SN1\nrelease TL16\nclear DET8\n")
            << StatusRequest << QByteArray::fromHex("feff7f7f2a");
        // The partner command changes the reply to a partner frame; the literal is split so \x03
        // does not swallow the '0' digits after it.
        QTest::newRow("partner reply") << QStringList{} << QByteArray("partner 1 2 3\n") << PartnerFrame
                                       << QByteArray(
                                              "@\x21\x03"
                                              "000*");
        // Hex values work here as well, and the typed command overrides the --partner option.
        QTest::newRow("partner reply, hex")
            << QStringList{"--partner", "4,5,1"} << QByteArray("partner 0xF 0 2\n") << PartnerFrame
            << QByteArray(
                   "@\x0f\x02"
                   "000*");
    }
    void consoleCommands()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QVERIFY(module_.Start(options));
        Line line(module_.Device());
        QVERIFY(line.IsOpen());
        module_.Type(lines);
        // count('\n') gives the number of commands, 4 in the press and release row; on failure the
        // stderr gathered so far is shown.
        QVERIFY2(module_.WaitForStderrLines(static_cast<int>(lines.count('\n'))), module_.Stderr().constData());
        // A rejected command also writes a stderr line, so the count alone cannot tell it apart
        // from an accepted one.
        QVERIFY2(!module_.Stderr().contains("ignored"), module_.Stderr().constData());
        // Comparing the hex forms with spaces makes a mismatch show byte by byte.
        QCOMPARE(line.Ask(request, static_cast<int>(reply.size())).toHex(' '), reply.toHex(' '));
    }

    void junkIsReportedAndIgnored_data()
    {
        QTest::addColumn<QByteArray>("junk");
        // Each row is one bad line that must be reported and must leave the inputs and the partner
        // reply as they were.
        QTest::newRow("unknown command") << QByteArray("fly away");
        QTest::newRow("TL17") << QByteArray("press TL17");
        QTest::newRow("TL0") << QByteArray("release TL0");
        QTest::newRow("a sensor pressed") << QByteArray("press SN1");
        QTest::newRow("a button set") << QByteArray("set TL1");
        QTest::newRow("SN9") << QByteArray("set SN9");
        QTest::newRow("DET0") << QByteArray("clear DET0");
        QTest::newRow("no number") << QByteArray("set DET");
        QTest::newRow("two inputs") << QByteArray("set SN1 SN2");
        QTest::newRow("three bytes") << QByteArray("inputs 1 2 3");
        QTest::newRow("a byte of 256") << QByteArray("inputs 1 2 3 256");
        QTest::newRow("not a number") << QByteArray("inputs 1 2 3 x");
        QTest::newRow("signal 16") << QByteArray("partner 16 0 0");
        QTest::newRow("speed 4") << QByteArray("partner 1 2 4");
        QTest::newRow("binary") << QByteArray("\x01\xff@*", 4);
        QTest::newRow("too long") << QByteArray(300, 'x');
    }
    void junkIsReportedAndIgnored()
    {
        QFETCH(QByteArray, junk);
        // Known starting values, so the replies below show whether the junk changed anything.
        QVERIFY(module_.Start({"--inputs", "1,2,3,4", "--partner", "5,6,1"}));
        Line line(module_.Device());
        QVERIFY(line.IsOpen());
        // The newline is added so that the junk forms one complete line.
        module_.Type(junk + "\n");
        QVERIFY(module_.WaitForStderrLines(1));
        // The report starts with the program's name and "stdin: ".
        QVERIFY2(module_.Stderr().startsWith("voskar-virtual-module: stdin: "), module_.Stderr().constData());
        QVERIFY2(module_.Stderr().contains("ignored"), module_.Stderr().constData());
        QCOMPARE(line.Ask(StatusRequest, 5).toHex(' '), QByteArray::fromHex("010203042a").toHex(' '));
        // The partner reply is unchanged too.
        QCOMPARE(line.Ask(PartnerFrame, 7).toHex(' '), QByteArray("@\x65\x01"
                                                                  "000*")
                                                           .toHex(' '));
        // The commands go on after the junk.
        module_.Type("set DET8\n");
        // Two stderr lines now: the junk report and the set command.
        QVERIFY(module_.WaitForStderrLines(2));
        // The command after the junk still works: only the last status byte changes, from 0x04 to
        // 0x84.
        QCOMPARE(line.Ask(StatusRequest, 5).toHex(' '), QByteArray::fromHex("010203842a").toHex(' '));
    }

    // A script starts the module with /dev/null as its input, a test may close the pipe: the
    // module answers on all the same, and a line left without its newline still counts.
    void runsOnWithoutInput_data()
    {
        // Selects how LiveModuleProcess sets up the module's standard input.
        QTest::addColumn<LiveModuleProcess::Input>("input");
        QTest::newRow("/dev/null") << LiveModuleProcess::Input::Null;
        QTest::newRow("closed at once") << LiveModuleProcess::Input::Closed;
        QTest::newRow("closed after a command") << LiveModuleProcess::Input::Pipe;
    }
    void runsOnWithoutInput()
    {
        QFETCH(LiveModuleProcess::Input, input);
        QVERIFY(module_.Start({"--inputs", "1,2,3,4"}, input));
        QByteArray expected = QByteArray::fromHex("010203042a");
        // Only the Pipe row types a command: "set SN8" without a newline, then closes the input,
        // so the end of input must complete the line.
        if (input == LiveModuleProcess::Input::Pipe) {
            module_.Type("set SN8");
            module_.CloseInput();
            QVERIFY(module_.WaitForStderrLines(1));
            // SN8 set changes the first byte from 0x01 to 0x81.
            expected = QByteArray::fromHex("810203042a");
        }
        Line line(module_.Device());
        QVERIFY(line.IsOpen());
        QTest::qWait(200);  // time to see the end of the input
        QCOMPARE(line.Ask(StatusRequest, 5).toHex(' '), expected.toHex(' '));
        // The end of the input did not end the module, and Stop then checks that it exits cleanly.
        QVERIFY(module_.Running());
        QVERIFY(module_.Stop());
    }

    void manualCommandsInWords_data()
    {
        // The raw message sent on the line, and the words expected in the module's log.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("words");
        QTest::newRow("point 3 diverging")
            << QByteArray::fromHex("4054020201012a") << QByteArray("přestavník 3: odbočka");
        QTest::newRow("point 1 straight") << QByteArray::fromHex("4054000101012a") << QByteArray("přestavník 1: rovně");
        QTest::newRow("point 8, no position")
            << QByteArray::fromHex("4054070001012a") << QByteArray("přestavník 8: bez polohy");
        QTest::newRow("relays R1 R16") << QByteArray::fromHex("4045018001012a") << QByteArray("relé: R1 R16");
        // A relay byte equal to '*' must not be taken for the end of the frame; the module still
        // reads all seven bytes.
        QTest::newRow("relay byte '*'") << QByteArray::fromHex("40452a0001012a") << QByteArray("relé: R2 R4 R6");
        QTest::newRow("no relay") << QByteArray::fromHex("4045000001012a") << QByteArray("relé: žádné");
        QTest::newRow("signal 15 code 8") << QByteArray::fromHex("404e0f0801012a") << QByteArray("návěst 15: kód 8");
        QTest::newRow("end of the simulation") << QByteArray("@C0000*") << QByteArray("konec simulace");
    }
    void manualCommandsInWords()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, words);
        QVERIFY(module_.Start({}));
        Line line(module_.Device());
        QVERIFY(line.IsOpen());
        // None of these messages is answered on the line, so the test waits only on stderr.
        QVERIFY(line.Send(message));
        QVERIFY2(module_.WaitForStderrLines(1), module_.Stderr().constData());
        // The exact log line: the program's name, the words, two spaces, then the message in
        // upper-case hex with spaces, in parentheses.
        QCOMPARE(module_.Stderr(), "voskar-virtual-module: " + words + "  (" + message.toHex(' ').toUpper() + ")\n");
    }

    // The train starts at once on SN1, then DET1, then SN2, a step a second.
    void demoTrainPasses()
    {
        QVERIFY(module_.Start({"--demo"}));
        Line line(module_.Device());
        QVERIFY(line.IsOpen());
        QList<QByteArray> seen;
        const QDeadlineTimer deadline(6000);
        // Polls the status every 100 ms and records a reply only when it differs from the last
        // one, so each step is seen once however many polls it lasts; 6 s leaves room for the
        // steps a second apart.
        while (seen.size() < 3 && !deadline.hasExpired()) {
            const QByteArray reply = line.Ask(StatusRequest, 5).toHex(' ');
            if (seen.isEmpty() || seen.last() != reply) {
                seen << reply;
            }
            QTest::qWait(100);
        }
        const QList<QByteArray> expected{QByteArray::fromHex("010000002a").toHex(' '),
                                         QByteArray::fromHex("000000012a").toHex(' '),
                                         QByteArray::fromHex("020000002a").toHex(' ')};
        // Exactly these three states in this order; a skipped, repeated or extra step fails.
        QCOMPARE(seen, expected);
    }

private:
    QTemporaryDir home_;
    LiveModuleProcess module_;
};

VOSKAR_QTEST_GUILESS_MAIN(VirtualModuleLiveTest)
#include "virtual_module_live_test.moc"
