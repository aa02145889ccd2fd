// voskar-virtual-module's own rules and its behaviour as a process: the command line, the reply
// times at a line speed and for late replies, the request log in words, and how it meets an endless,
// closed or missing standard input and the signals that end it.

#include <signal.h>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "config_file.h"
#include "module.h"
#include "options.h"
#include "pty_line.h"
#include "reply_timing.h"
#include "request_log.h"
#include "throwaway_home.h"
#include "vsk_var1.h"

using voskar::test::PtyLine;
using namespace voskar::vm;
using Clock = ReplyTiming::Clock;

// Registers the vector type with Qt's meta-type system. Without it the data tables below could not
// declare std::vector<long> columns or fetch them back with QFETCH.
Q_DECLARE_METATYPE(std::vector<long>)

namespace {

// Copies each QString into a std::string, in order. This gives the argument form that ParseOptions
// takes, and an empty list yields an empty vector.
std::vector<std::string> Args(const QStringList& list)
{
    std::vector<std::string> args;
    for (const QString& arg : list) {
        args.push_back(arg.toStdString());
    }
    return args;
}

// The parameter type accepts only string literals of exactly seven characters plus their
// terminator, so a request of the wrong length fails to compile. The QByteArray keeps those seven
// bytes and drops the trailing NUL.
QByteArray Message(const char (&text)[8])
{
    return QByteArray(text, 7);
}

const QByteArray Identify = Message("@G0000*");
const QByteArray Capacity = Message("@M0000*");
const QByteArray Status = Message("@S0000*");
const QByteArray ReadAt5 = QByteArray::fromHex("4052050030302a");
const QByteArray Write33At5 = QByteArray::fromHex("4057050033052a");
const QByteArray PointCommand = QByteArray::fromHex("4054020201012a");

// The module's first line is its device; with stdout closed the test finds it by --link.
QString ReadDevice(QProcess& process)
{
    // Polls in 100 ms steps for up to 5 s. If no whole line has arrived by then, readLine returns
    // nothing and the empty device name makes the later IsOpen check fail.
    const QDeadlineTimer deadline(5000);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// Waits ms milliseconds for the process to end. A process that hangs is killed and counts as
// failure, and so does one that crashed or returned a non-zero code. A signal therefore passes
// only if the module catches it and exits with code 0.
bool EndsCleanly(QProcess& process, int ms = 5000)
{
    if (!process.waitForFinished(ms)) {
        // The kill and the second wait keep a hung module from outliving the test before false is
        // returned.
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "exit" << process.exitStatus() << process.exitCode() << process.errorString();
        return false;
    }
    return true;
}

}  // namespace

class VirtualModuleTest : public QObject {
    Q_OBJECT

private slots:
    // Every process test writes saved files, links or logs under home_, so an unusable temporary
    // directory stops the whole run.
    void initTestCase() { QVERIFY(home_.isValid()); }

    void goodOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("capacity");
        // A row with no line speed reads back as 0 through value_or(0) in goodOptions.
        QTest::addColumn<long>("lineSpeed");  // 0: none
        QTest::addColumn<std::vector<long>>("lateAt");
        QTest::addColumn<int>("lateMs");
        // A module's line runs at 9600 bit/s unless told otherwise.
        QTest::newRow("a leading zero is decimal")
            << QStringList{"--capacity", "010"} << 10 << 9600L << std::vector<long>{} << 0;
        // A leading zero is read as decimal, so 08 parses as eight instead of being rejected as a
        // bad octal digit.
        QTest::newRow("08 is eight") << QStringList{"--capacity=08"} << 8 << 9600L << std::vector<long>{} << 0;
        QTest::newRow("hexadecimal") << QStringList{"--capacity", "0x1A"} << 26 << 9600L << std::vector<long>{} << 0;
        QTest::newRow("line speed") << QStringList{"--line-speed", "19200"} << 64 << 19200L << std::vector<long>{} << 0;
        QTest::newRow("at once") << QStringList{"--at-once", "--delay-ms", "3"} << 64 << 0L << std::vector<long>{} << 0;
        // --late-at is given 7 before 3, yet the expected list is {3, 7}. The parsed lateAt must
        // therefore iterate in ascending order, however the options were ordered.
        QTest::newRow("late replies") << QStringList{"--late-at", "7", "--late-ms=520", "--late-at", "3"} << 64 << 9600L
                                      << std::vector<long>{3, 7} << 520;
    }
    void goodOptions()
    {
        QFETCH(QStringList, args);
        std::string error;
        // ParseOptions returns an empty result on failure and writes the reason into error, which
        // QVERIFY2 then prints.
        const auto options = ParseOptions(Args(args), error);
        QVERIFY2(options, error.c_str());
        QTEST(static_cast<int>(options->module.capacity), "capacity");
        QTEST(options->timing.lineSpeed.value_or(0), "lineSpeed");
        // Copies lateAt into a vector so it can be compared with the std::vector<long> column.
        QTEST(std::vector<long>(options->timing.lateAt.begin(), options->timing.lateAt.end()), "lateAt");
        QTEST(options->timing.lateMs, "lateMs");
    }

    void badOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown, last") << QStringList{"--capacty"} << "unknown option '--capacty'";
        QTest::newRow("unknown, with a value") << QStringList{"--capacty", "20"} << "unknown option '--capacty'";
        QTest::newRow("unknown short") << QStringList{"-x"} << "unknown option '-x'";
        // A bare word that does not start with a dash is reported as an argument, not as an
        // option.
        QTest::newRow("not an option") << QStringList{"20"} << "unknown argument '20'";
        QTest::newRow("no value") << QStringList{"--capacity"} << "--capacity needs a value";
        QTest::newRow("0x alone") << QStringList{"--capacity", "0x"} << "bad value for --capacity: '0x'";
        QTest::newRow("sign") << QStringList{"--capacity", "+5"} << "bad value for --capacity: '+5'";
        // 0256 is decimal 256 (the leading zero is not octal), one more than a byte holds, so it
        // is refused.
        QTest::newRow("above a byte") << QStringList{"--capacity", "0256"} << "bad value for --capacity: '0256'";
        QTest::newRow("line speed 0") << QStringList{"--line-speed", "0"} << "bad value for --line-speed: '0'";
        // The conflict is reported whichever of the two options comes first; here --line-speed
        // comes first.
        QTest::newRow("at once at a line speed")
            << QStringList{"--line-speed", "1200", "--at-once"} << "--at-once and --line-speed exclude each other";
        QTest::newRow("request 0") << QStringList{"--late-at", "0", "--late-ms", "5"} << "bad value for --late-at: '0'";
        // --late-at and --late-ms each need the other. Either one alone is an error that names the
        // missing partner.
        QTest::newRow("late without how late") << QStringList{"--late-at", "4"} << "--late-at needs --late-ms";
        QTest::newRow("how late without which") << QStringList{"--late-ms", "4"} << "--late-ms needs --late-at";
        QTest::newRow("doubled request 0") << QStringList{"--double-at", "0"} << "bad value for --double-at: '0'";
    }
    void badOptions()
    {
        QFETCH(QStringList, args);
        std::string error;
        QVERIFY(!ParseOptions(Args(args), error));
        QTEST(QString::fromStdString(error), "error");
    }

    // Each request: when it was taken from the device (µs after a start) and the size of its
    // reply; each expected time: when its reply is due (µs after the same start).
    void replyTimes_data()
    {
        QTest::addColumn<long>("lineSpeed");  // 0: none
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<std::vector<long>>("lateAt");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<std::vector<long>>("receivedUs");
        QTest::addColumn<std::vector<long>>("replyBytes");
        QTest::addColumn<std::vector<long>>("dueUs");
        using V = std::vector<long>;
        // With no line and no delay, each reply is due at the moment its request was taken,
        // whatever the reply's size.
        QTest::newRow("no line: at once") << 0L << 0 << V{} << 0 << V{0, 0, 500} << V{2, 0, 5} << V{0, 0, 500};
        // A 450 ms delay is added to each receive time on its own: 0 + 450000 and 100000 + 450000.
        QTest::newRow("no line: a fixed delay")
            << 0L << 450 << V{} << 0 << V{0, 100000} << V{2, 2} << V{450000, 550000};
        // 7 bytes in (7291.7 µs), 1 ms, 2 bytes out (2083.3 µs).
        QTest::newRow("9600: one read") << 9600L << 0 << V{} << 0 << V{0} << V{2} << V{10375};
        // The next request sent as the reply arrives: a read of 817 bytes takes 817 of these.
        QTest::newRow("9600: one after another") << 9600L << 0 << V{} << 0 << V{0, 10375} << V{2, 2} << V{10375, 20750};
        // Sent together, the requests follow each other on the line.
        QTest::newRow("9600: three at once")
            << 9600L << 0 << V{} << 0 << V{0, 0, 0} << V{2, 2, 2} << V{10375, 17667, 24958};
        // The status reply's 5 bytes; a manual command needs no reply but takes its line time.
        QTest::newRow("1200: a command, then a status")
            << 1200L << 0 << V{} << 0 << V{0, 0} << V{0, 5} << V{59333, 159333};
        // A reply of 150 bytes keeps the next one waiting for the line back.
        QTest::newRow("9600: after a flood") << 9600L << 0 << V{} << 0 << V{0, 0} << V{150, 2} << V{164542, 166625};
        // Only the second request is late. Its due time is 20000 + 520000 = 540000, and the third
        // reply at 40000 is still due on time, before it.
        QTest::newRow("late: only that reply")
            << 0L << 0 << V{2} << 520 << V{0, 20000, 40000} << V{2, 2, 2} << V{0, 540000, 40000};
        // The first request (reply size 0) and the third are late, so each is due at 0 + 100000.
        // The second is not held back and stays due at 0.
        QTest::newRow("late: counted over every kind")
            << 0L << 0 << V{1, 3} << 100 << V{0, 0, 0} << V{0, 3, 2} << V{100000, 0, 100000};
        // The late request's normal time at 9600 is 10375, plus 300000 gives 310375. The second
        // reply still gets its own line slot at 20750, ahead of the late one.
        QTest::newRow("late at a line speed holds nothing back")
            << 9600L << 0 << V{1} << 300 << V{0, 10375} << V{2, 2} << V{310375, 20750};
    }
    void replyTimes()
    {
        QFETCH(long, lineSpeed);
        QFETCH(int, delayMs);
        QFETCH(std::vector<long>, lateAt);
        QFETCH(int, lateMs);
        QFETCH(std::vector<long>, receivedUs);
        QFETCH(std::vector<long>, replyBytes);
        QFETCH(std::vector<long>, dueUs);
        // Builds the settings straight from the row and leaves any other fields at their defaults.
        // A lineSpeed of 0 becomes an empty optional, meaning no line.
        ReplyTimingSettings settings;
        settings.delayMs = delayMs;
        settings.lineSpeed = lineSpeed != 0 ? std::optional<long>(lineSpeed) : std::nullopt;
        settings.lateAt.insert(lateAt.begin(), lateAt.end());
        settings.lateMs = lateMs;
        // One ReplyTiming serves all of a row's requests, so its Due calls carry state between
        // them. At 9600 with three requests at once, the second must wait for the first request's
        // 7 bytes (7291.7 µs): 10375 + 7291.7 ≈ 17667.
        ReplyTiming timing(settings);
        const Clock::time_point start = Clock::now();
        std::vector<long> due;
        // Calls Due in the order the requests were received, because later due times depend on the
        // line time taken by earlier ones.
        for (std::size_t i = 0; i < receivedUs.size(); ++i) {
            const auto at =
                timing.Due(start + std::chrono::microseconds(receivedUs[i]), static_cast<std::size_t>(replyBytes[i]));
            // Rounds to whole microseconds so fractional bit times compare exactly. For example, a
            // 150-byte reply after one read at 9600 gives 7291.7 + 1000 + 156250 = 164541.7, which
            // rounds to 164542.
            due.push_back(static_cast<long>(std::chrono::round<std::chrono::microseconds>(at - start).count()));
        }
        QCOMPARE(due, dueUs);
    }

    // Each request as the emulator answers it, with the faults its settings ask for, in words.
    void requestWords_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("words");
        QTest::newRow("identify") << QStringList{} << Identify << "identifikace → verze V 2.4";
        QTest::newRow("identify, long form")
            << QStringList{"--module-version", "0x31", "--suffix", "a"} << Identify << "identifikace → verze V 3.1a";
        QTest::newRow("capacity") << QStringList{"--capacity", "20"} << Capacity << "počet cest → 20";
        QTest::newRow("read") << QStringList{} << QByteArray::fromHex("4052300330302a") << "čtení adresy 0x0330 → 0x00";
        QTest::newRow("write") << QStringList{} << Write33At5 << "zápis adresy 0x0005: 0x33 → potvrzeno";
        QTest::newRow("write beyond memory") << QStringList{} << QByteArray::fromHex("4057ff0301ff2a")
                                             << "zápis adresy 0x03FF: 0x01 → potvrzeno (mimo paměť, nezapsáno)";
        QTest::newRow("status") << QStringList{"--inputs", "1,0x80,1,0xff"} << Status
                                << "stav vstupů → SN:10000000 TL:0000000110000000 DET:11111111";
        QTest::newRow("partner frame")
            << QStringList{"--partner", "1,2,3"} << QByteArray::fromHex("4003091a01802a")
            << "simulace: dotaz na návěst 3, odpovědi 0x09, koleje 0x1A, DET:10000000 SN:00000001 → "
               "žádá návěsti A 1, B 2, odpověď 3";
        QTest::newRow("point command") << QStringList{} << PointCommand
                                       << "přestavník 3: odbočka  (40 54 02 02 01 01 2A)";
        QTest::newRow("muted") << QStringList{"--mute", "S"} << Status
                               << "stav vstupů → bez odpovědi (odpovědi potlačeny)";
        QTest::newRow("muted address") << QStringList{"--mute-address", "5:1"} << ReadAt5
                                       << "čtení adresy 0x0005 → bez odpovědi (odpověď na adresu potlačena)";
        QTest::newRow("silent") << QStringList{"--silent-after", "0"} << Capacity
                                << "počet cest → bez odpovědi (modul už mlčí)";
        QTest::newRow("wrong acknowledgement") << QStringList{"--wrong", "W"} << Write33At5
                                               << "zápis adresy 0x0005: 0x33 → odpověď 4E 2A (schválně chybná)";
        QTest::newRow("wrong read") << QStringList{"--wrong", "R"} << ReadAt5
                                    << "čtení adresy 0x0005 → odpověď 00 23 (schválně chybná)";
        QTest::newRow("flood") << QStringList{"--flood-after", "0", "--flood-bytes", "20"} << ReadAt5
                               << "čtení adresy 0x0005 → místo odpovědi záplava 20 bajtů";
        QTest::newRow("unknown letter")
            << QStringList{} << Message("@X0000*")
            << "neznámý požadavek (40 58 30 30 30 30 2A) → bez odpovědi (neznámý požadavek)";
    }
    void requestWords()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, request);
        std::string error;
        const auto parsed = ParseOptions(Args(options), error);
        QVERIFY2(parsed, error.c_str());
        // The emulator is built only from the module part of the options, so timing settings play
        // no part in the words.
        ModuleEmulator module(parsed->module);
        // Feed takes raw bytes. A complete seven-byte request must yield exactly one exchange, and
        // that exchange is the one described.
        const auto exchanges = module.Feed(reinterpret_cast<const std::uint8_t*>(request.constData()),
                                           static_cast<std::size_t>(request.size()));
        QCOMPARE(exchanges.size(), std::size_t{1});
        QTEST(QString::fromStdString(DescribeExchange(exchanges[0])), "words");
    }

    void repeatsFolded_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("a poll, then something else")
            << QStringList{"a", "a", "a", "b"} << QStringList{"a", "… totéž ještě 2×", "b"};
        QTest::newRow("repeats told at the end")
            << QStringList{"a", "b", "b"} << QStringList{"a", "b", "… totéž ještě 1×"};
        QTest::newRow("no repeats") << QStringList{"a", "b", "a"} << QStringList{"a", "b", "a"};
    }
    void repeatsFolded()
    {
        QFETCH(QStringList, lines);
        // Add returns the lines to print now, possibly none while a line repeats. Finish flushes a
        // repeat count still pending at the end, which is why repeats at the very end still get
        // reported.
        RepeatFolder folder;
        QStringList printed;
        for (const QString& line : lines) {
            for (const auto& out : folder.Add(line.toStdString())) {
                printed << QString::fromStdString(out);
            }
        }
        for (const auto& out : folder.Finish()) {
            printed << QString::fromStdString(out);
        }
        QTEST(printed, "printed");
    }

    // The process: every request of a short session in the log, one line each, the polls folded,
    // and what is still folded told when the module ends.
    void logTellsEveryRequest()
    {
        QProcess module;
        // VOSKAR_VIRTUAL_MODULE_PATH is expanded at compile time to the path of the module program
        // under test.
        module.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        module.setArguments({"--log-requests", "--inputs", "1,0,0,0"});
        // Standard input is the null device, so the module sees an empty console at once rather
        // than sharing the test's own input.
        module.setStandardInputFile(QProcess::nullDevice());
        module.start();
        // The device line printed by the module on stdout names the pseudo-terminal that PtyLine
        // opens.
        PtyLine line(ReadDevice(module));
        QVERIFY(line.IsOpen());
        // Ask sends a request and waits for the stated number of reply bytes. It is compared in
        // hex so a mismatch prints readably.
        QCOMPARE(line.Ask(Identify, 3).toHex(), QByteArray("4b242a"));
        QCOMPARE(line.Ask(Write33At5, 2).toHex(), QByteArray("592a"));
        QCOMPARE(line.Ask(ReadAt5, 2).toHex(), QByteArray("332a"));
        for (int i = 0; i < 3; ++i) {
            // The same status request is asked three times. The log must show it once, followed by
            // a line counting the two repeats.
            QCOMPARE(line.Ask(Status, 5).toHex(), QByteArray("010000002a"));
        }
        QVERIFY(line.Send(PointCommand));
        QTest::qWait(100);  // the command has no reply to wait for
        // terminate sends SIGTERM. Ending the module is what makes it print the repeat count still
        // folded.
        module.terminate();
        QVERIFY(EndsCleanly(module));
        QStringList logged;
        for (const QString& text : QString::fromUtf8(module.readAllStandardError()).split('\n', Qt::SkipEmptyParts)) {
            // Keeps only lines carrying the program prefix and a seconds.milliseconds stamp, and
            // captures the text after the stamp. Other stderr lines are ignored.
            static const QRegularExpression stamped("^voskar-virtual-module: \\d+\\.\\d{3} (.*)$");
            const auto match = stamped.match(text);
            if (match.hasMatch()) {
                logged << match.captured(1);
            }
        }
        const QStringList expected{
            "identifikace → verze V 2.4", "zápis adresy 0x0005: 0x33 → potvrzeno",
            "čtení adresy 0x0005 → 0x33", "stav vstupů → SN:10000000 TL:0000000000000000 DET:00000000",
            "… totéž ještě 2×",           "přestavník 3: odbočka  (40 54 02 02 01 01 2A)",
        };
        // The expected log shows the write and then the read of the same address answering with
        // the value written.
        QCOMPARE(logged, expected);
    }

    // All requests go out in one piece; the reply of a late request comes after those of the
    // requests sent after it, and not before its time is up.
    void lateReplies_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QByteArray>("replies");  // in the order they arrive
        // The first request is late, so the second request's reply arrives first and the late
        // reply follows it.
        QTest::newRow("the first request")
            << QStringList{"--late-at", "1"} << Identify + Capacity << QByteArray::fromHex("402a4b242a");
        // A point command has no reply but still counts as a request. --late-at 2 therefore makes
        // the identify request late, not the capacity request.
        QTest::newRow("a manual command is counted")
            << QStringList{"--late-at", "2"} << PointCommand + Identify + Capacity << QByteArray::fromHex("402a4b242a");
        // The write is late, yet the read sent after it already returns the written value. The
        // write's effect is applied at once, and only its acknowledgement waits.
        QTest::newRow("a late acknowledgement: the write is done at once")
            << QStringList{"--late-at", "1"} << Write33At5 + ReadAt5 << QByteArray::fromHex("332a592a");
        QTest::newRow("two late, in their order")
            << QStringList{"--late-at", "3", "--late-at", "1", "--inputs", "1,2,3,4"} << Identify + Capacity + Status
            << QByteArray::fromHex("402a4b242a010203042a");
        QTest::newRow("at a line speed") << QStringList{"--late-at", "1", "--line-speed", "9600"} << Identify + Capacity
                                         << QByteArray::fromHex("402a4b242a");
    }
    void lateReplies()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, requests);
        QFETCH(QByteArray, replies);
        constexpr int LateMs = 300;
        QProcess module;
        module.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        // --late-ms is appended to every row, so the rows only say which requests are late.
        module.setArguments(options + QStringList{"--late-ms", QString::number(LateMs)});
        module.setStandardInputFile(QProcess::nullDevice());
        module.start();
        PtyLine line(ReadDevice(module));
        QVERIFY(line.IsOpen());
        QElapsedTimer clock;
        clock.start();
        // All requests go out in one write. The reply order can then only come from the module's
        // timing, not from the test's pacing.
        QVERIFY(line.Send(requests));
        QCOMPARE(line.Receive(static_cast<int>(replies.size()), 5000).toHex(' '), replies.toHex(' '));
        // The whole exchange must take at least LateMs, because the last reply to arrive is the
        // late one. The elapsed time is shown on failure.
        QVERIFY2(clock.elapsed() >= LateMs, QByteArray::number(clock.elapsed()).constData());
        module.terminate();
        QVERIFY(EndsCleanly(module));
    }

    // A doubled reply: the copy comes right after it, once; the request is carried out once.
    void doubledReplies_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QByteArray>("replies");  // in the order they arrive
        // Doubling the second request sends its reply twice in a row, after the first request's
        // reply.
        QTest::newRow("the second request")
            << QStringList{"--double-at", "2"} << Identify + Capacity << QByteArray::fromHex("4b242a402a402a");
        // The read after a doubled write acknowledgement still returns the written value, with no
        // sign of a second write having any effect.
        QTest::newRow("an acknowledgement: the write is done once")
            << QStringList{"--double-at", "1"} << Write33At5 + ReadAt5 << QByteArray::fromHex("592a592a332a");
        QTest::newRow("at a line speed, before the next reply")
            << QStringList{"--double-at", "1", "--line-speed", "9600"} << Identify + Capacity
            << QByteArray::fromHex("4b242a4b242a402a");
        // A late and doubled first reply arrives after the second one, and its copy comes after
        // it.
        QTest::newRow("late and doubled: the copy follows the late reply")
            << QStringList{"--double-at", "1", "--late-at", "1", "--late-ms", "200"} << Identify + Capacity
            << QByteArray::fromHex("402a4b242a4b242a");
    }
    void doubledReplies()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, requests);
        QFETCH(QByteArray, replies);
        QProcess module;
        module.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        module.setArguments(options);
        module.setStandardInputFile(QProcess::nullDevice());
        module.start();
        PtyLine line(ReadDevice(module));
        QVERIFY(line.IsOpen());
        QVERIFY(line.Send(requests));
        QCOMPARE(line.Receive(static_cast<int>(replies.size()), 5000).toHex(' '), replies.toHex(' '));
        // Nothing more may arrive within 300 ms, which shows each copy was sent exactly once.
        QCOMPARE(line.Receive(1, 300).toHex(' '), QByteArray());
        module.terminate();
        QVERIFY(EndsCleanly(module));
    }

    // At a line speed no reply is complete before the requests and the reply could have crossed
    // the line, one byte in 10 bits; the replies stay the same.
    void repliesAtLineSpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QByteArray>("replies");
        QTest::newRow("one read at 300") << 300 << ReadAt5 << QByteArray::fromHex("002a");
        // Four requests (28 bytes) go out at 1200 bit/s, and their replies come back in request
        // order.
        QTest::newRow("four at once at 1200")
            << 1200 << Identify + Capacity + Status + ReadAt5 << QByteArray::fromHex("4b242a402a000000002a002a");
    }
    void repliesAtLineSpeed()
    {
        QFETCH(int, speed);
        QFETCH(QByteArray, requests);
        QFETCH(QByteArray, replies);
        QProcess module;
        module.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        module.setArguments({"--line-speed", QString::number(speed)});
        module.setStandardInputFile(QProcess::nullDevice());
        module.start();
        PtyLine line(ReadDevice(module));
        QVERIFY(line.IsOpen());
        // All the requests in, then at least the last reply (2 bytes) out.
        const qint64 leastMs = (requests.size() + 2) * 10 * 1000 / speed;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(line.Send(requests));
        // The wait is 10 s here rather than 5 s, since slow speeds stretch the exchange.
        QCOMPARE(line.Receive(static_cast<int>(replies.size()), 10000).toHex(' '), replies.toHex(' '));
        QVERIFY2(clock.elapsed() >= leastMs,
                 qPrintable(QStringLiteral("%1 ms, the line needs %2").arg(clock.elapsed()).arg(leastMs)));
        module.terminate();
        QVERIFY(EndsCleanly(module));
    }

    // An input that never ends leaves the module answering, and a signal still ends it, with its
    // memory saved.
    void endlessInput_data()
    {
        // The yes rows feed an endless stream of one console command, and the /dev/zero rows feed
        // endless zero bytes. Each row's expected status reply differs accordingly.
        QTest::addColumn<bool>("zeros");  // else lines of a command, repeated
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("yes, SIGTERM") << false << int{SIGTERM} << QByteArray::fromHex("010000002a");
        QTest::newRow("yes, SIGINT") << false << int{SIGINT} << QByteArray::fromHex("010000002a");
        QTest::newRow("/dev/zero, SIGTERM") << true << int{SIGTERM} << QByteArray::fromHex("000000002a");
        QTest::newRow("/dev/zero, SIGINT") << true << int{SIGINT} << QByteArray::fromHex("000000002a");
    }
    void endlessInput()
    {
        QFETCH(bool, zeros);
        QFETCH(int, signal);
        QFETCH(QByteArray, status);
        // Each input kind saves to its own file, so the SIGTERM and SIGINT rows of one kind share
        // the file but not across kinds.
        const QString saved = home_.filePath(QStringLiteral("saved-%1.txt").arg(zeros ? "zeros" : "yes"));
        QProcess yes;
        QProcess module;
        module.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        module.setArguments({"--save", saved});
        // Stderr goes to a file rather than to a pipe this test never reads.
        module.setStandardErrorFile(home_.filePath(QStringLiteral("stderr.txt")));
        if (zeros) {
            module.setStandardInputFile(QStringLiteral("/dev/zero"));
        } else {
            // yes repeats its argument as a line for ever. Its output is tied to the module's
            // input before either process starts.
            yes.setProgram(QStringLiteral("yes"));
            yes.setArguments({"set SN1"});
            yes.setStandardOutputProcess(&module);
            yes.start();
        }
        module.start();
        PtyLine line(ReadDevice(module));
        QVERIFY(line.IsOpen());
        // The write is what the saved memory is checked for after the signal.
        QCOMPARE(line.Ask(Write33At5, 2, 5000).toHex(' '), QByteArray::fromHex("592a").toHex(' '));
        // The console's first line may come in after the first status request: asked again
        // until it shows, for a few seconds at most.
        QByteArray reply;
        const QDeadlineTimer deadline(5000);
        // Retries the status request until the expected reply shows or 5 s pass. The last reply is
        // compared below so a failure shows it.
        do {
            reply = line.Ask(Status, 5, 5000);
        } while (reply != status && !deadline.hasExpired());
        QCOMPARE(reply.toHex(' '), status.toHex(' '));
        // ::kill is used because QProcess::terminate can only send SIGTERM, and the SIGINT rows
        // need their own signal.
        QVERIFY(::kill(static_cast<pid_t>(module.processId()), signal) == 0);
        QVERIFY(EndsCleanly(module));
        // Stops the endless writer only after the module has ended, so the module's input stayed
        // endless up to the signal.
        yes.kill();
        yes.waitForFinished(5000);
        voskar::ConfigData memory;
        // The save file must load as a full configuration, and byte 5 of its image must be the
        // 0x33 written above, which shows memory was saved on the signal.
        QCOMPARE(voskar::LoadConfigFile(saved.toStdString(), "saved", memory).status, voskar::LoadStatus::Loaded);
        QCOMPARE(memory.ModuleImage()[5], std::uint8_t{0x33});
    }

    // Standard descriptors closed by the caller stay out of the module's way: the device is never
    // taken for the console nor for the output.
    void closedDescriptors_data()
    {
        QTest::addColumn<QString>("redirections");
        // Each string is a shell redirection appended to the exec line. Closing a descriptor
        // leaves that number free for the module to reuse.
        QTest::newRow("standard input") << "<&-";
        QTest::newRow("standard input and error") << "<&- 2>&-";
        QTest::newRow("all three") << "<&- >&- 2>&-";
    }
    void closedDescriptors()
    {
        QFETCH(QString, redirections);
        // The link name includes the row's tag, with spaces made dashes, so each row creates its
        // own link.
        const QString link = home_.filePath(QStringLiteral("tty-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QProcess module;
        // The descriptors are closed by /bin/sh, because QProcess always connects the child's
        // standard ones itself.
        module.setProgram(QStringLiteral("/bin/sh"));
        // exec: the signal below reaches the module itself.
        module.setArguments({"-c", "exec \"$0\" \"$@\" " + redirections, QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH),
                             "--link", link, "--inputs", "1,2,3,4"});
        module.start();
        QDeadlineTimer deadline(5000);
        // With stdout possibly closed, the device cannot be read from output. The test waits up to
        // 5 s for the --link path to appear instead.
        while (!QFile::exists(link) && !deadline.hasExpired()) {
            QTest::qWait(20);
        }
        PtyLine line(link);
        QVERIFY(line.IsOpen());
        // The status must carry the --inputs values, so the replies really came from the module
        // over the linked device.
        QCOMPARE(line.Ask(Status, 5).toHex(' '), QByteArray::fromHex("010203042a").toHex(' '));
        QCOMPARE(line.Ask(Capacity, 2).toHex(' '), QByteArray::fromHex("402a").toHex(' '));
        module.terminate();
        QVERIFY(EndsCleanly(module));
    }

private:
    // A temporary directory removed with the test object, holding the saved files, stderr file and
    // links of the process tests.
    QTemporaryDir home_;
};

VOSKAR_QTEST_GUILESS_MAIN(VirtualModuleTest)
#include "virtual_module_test.moc"
