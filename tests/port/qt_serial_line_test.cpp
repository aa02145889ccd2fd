// The real serial line against the virtual module on a pseudo-terminal: raw bytes both ways, the
// line's operations, exclusive use, a device that vanishes, and the module's own answers.

#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "protocol.h"
#include "qt_serial_line.h"
#include "throwaway_home.h"
#include "virtual_module_process.h"

using voskar::Bytes;
using voskar::QtSerialLine;
using voskar::test::VirtualModuleProcess;

namespace {

Bytes ToBytes(const voskar::Message& message)
{
    // Copies each byte of the message into Bytes, the form Write takes.
    return Bytes(message.begin(), message.end());
}

QByteArray Text(const Bytes& bytes)
{
    // Wraps the bytes in a QByteArray so QCOMPARE prints a failing reply as text: Bytes{'Y', '*'}
    // becomes "Y*".
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Sends a request and waits, with the event loop running, for replySize bytes; gives everything
// that came.
QByteArray Exchange(QtSerialLine& line, const Bytes& request, int replySize)
{
    line.Write(request);
    // A short reply shows in the comparison that follows.
    static_cast<void>(QTest::qWaitFor([&] { return line.QueuedCount() >= replySize; }, 3000));
    // Read(n) gives at most n queued bytes; 1000 is far more than any reply here, so everything
    // that arrived before the wait ended comes back, even a reply that is too short.
    return Text(line.Read(1000));
}

double CpuSeconds()
{
    // Zero-initialised so the sum is defined even when getrusage fails.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time added, microseconds scaled to seconds: 1 s plus 250000 µs gives 1.25.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// Bytes must be a registered metatype to serve as a data column in moduleAnswers_data.
Q_DECLARE_METATYPE(Bytes)

class QtSerialLineTest : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function, so each function gets a freshly started module and a
    // fresh link.
    void init()
    {
        QVERIFY(dir_.isValid());
        link_ = dir_.filePath(QStringLiteral("voskar-tty"));
        record_ = dir_.filePath(QStringLiteral("record.txt"));
        // These options shape the replies expected below: the status reply is 0x05 0x01 0x80 0xFF
        // then '*', and the identify reply carries 'b' as its third byte.
        QVERIFY(module_.Start({"--link", link_, "--record", record_, "--inputs", "5,1,0x80,0xFF", "--partner", "1,2,3",
                               "--suffix", "b"}));
    }

    // Kill skips the clean stop; moduleNotesManualCommandsAndEndMessage calls Stop itself because
    // it needs the record written.
    void cleanup() { module_.Kill(); }

    void rawBytesPassBothWays_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("data");
        // The rows use bytes that a line doing software flow control or newline translation would
        // swallow or change: NUL, XON, XOFF, CR and LF.
        QTest::newRow("NUL") << 0x000 << 0x00;
        QTest::newRow("XON") << 0x011 << 0x11;
        QTest::newRow("XOFF") << 0x013 << 0x13;
        QTest::newRow("0xFF") << 0x0FF << 0xFF;
        QTest::newRow("CR as address, LF as data") << 0x00D << 0x0A;
        QTest::newRow("'*' as address, '@' as data") << 0x02A << 0x40;
        QTest::newRow("last address") << 888 << 0x7F;
    }
    void rawBytesPassBothWays()
    {
        QFETCH(int, address);
        QFETCH(int, data);
        QtSerialLine line;
        QVERIFY2(line.Open(module_.Device()), qPrintable(line.OpenError()));
        // The byte written is read back from the same address, so each row checks the byte in both
        // directions.
        const auto byte = static_cast<std::uint8_t>(data);
        QCOMPARE(Exchange(line, ToBytes(voskar::WriteRequest(address, byte)), 2), Text({'Y', '*'}));
        QCOMPARE(Exchange(line, ToBytes(voskar::ReadRequest(address)), 2), Text({byte, '*'}));
    }

    void readTakesOnlyWhatWaits()
    {
        QtSerialLine line;
        QVERIFY(line.Open(module_.Device()));
        QCOMPARE(line.QueuedCount(), 0);
        line.Write(ToBytes(voskar::IdentifyRequest()));
        // QTRY_COMPARE keeps the event loop running until all four reply bytes are queued.
        QTRY_COMPARE(line.QueuedCount(), 4);
        QCOMPARE(Text(line.Read(2)), Text({'K', 0x24}));
        // Read(2) takes two bytes and leaves the rest; a read on an empty queue gives nothing
        // rather than waiting.
        QCOMPARE(line.QueuedCount(), 2);
        QCOMPARE(Text(line.Read(100)), Text({'b', '*'}));
        QCOMPARE(Text(line.Read(100)), QByteArray());
    }

    void discardInputEmptiesTheQueue()
    {
        QtSerialLine line;
        QVERIFY(line.Open(module_.Device()));
        line.Write(ToBytes(voskar::StatusRequest()));
        QTRY_COMPARE(line.QueuedCount(), 5);
        // DiscardInput drops the five queued status bytes without reading them.
        line.DiscardInput();
        QCOMPARE(line.QueuedCount(), 0);
        QCOMPARE(Text(line.Read(10)), QByteArray());
    }

    void secondOpenOfTheSamePortFails()
    {
        const QString device = module_.Device();
        QtSerialLine first;
        QtSerialLine second;
        QVERIFY(first.Open(device));
        // A second line on a device already held fails, gives a non-empty error and stays closed.
        QVERIFY(!second.Open(device));
        QVERIFY(!second.OpenError().isEmpty());
        QVERIFY(!second.IsOpen());
        // Through a symbolic link it is still the same device.
        QVERIFY(!second.Open(link_));

        first.Close();
        // Once the first line closes, the same device opens through the link, and a capacity
        // exchange shows the second line works.
        QVERIFY(second.Open(link_));
        QCOMPARE(Exchange(second, ToBytes(voskar::CapacityRequest()), 2), Text({64, '*'}));
    }

    void lineWithoutPortDoesNothing()
    {
        QtSerialLine line;
        // The path does not exist, so Open fails; every later call on the unopened line must do
        // nothing and return empty.
        QVERIFY(!line.Open(dir_.filePath(QStringLiteral("no-such-tty"))));
        QVERIFY(!line.OpenError().isEmpty());
        QVERIFY(!line.IsOpen());
        QCOMPARE(line.QueuedCount(), 0);
        line.DiscardInput();
        line.Write(ToBytes(voskar::IdentifyRequest()));
        QCOMPARE(Text(line.Read(10)), QByteArray());
    }

    void vanishedDeviceClosesTheLine()
    {
        QtSerialLine line;
        QVERIFY(line.Open(module_.Device()));
        QCOMPARE(Exchange(line, ToBytes(voskar::CapacityRequest()), 2), Text({64, '*'}));
        // Killing the module removes the other end of the pseudo-terminal while the line is still
        // open.
        module_.Kill();

        // The engine keeps ticking: the line must end up closed and quiet, not busy.
        QTRY_VERIFY_WITH_TIMEOUT((line.QueuedCount(), !line.IsOpen()), 3000);
        // Less than 0.1 s of CPU over 300 ms of waiting shows the event loop is not being woken
        // again and again by the dead device.
        const double before = CpuSeconds();
        QTest::qWait(300);
        QVERIFY2(CpuSeconds() - before < 0.1, "the event loop keeps waking up for a vanished device");
        QCOMPARE(line.QueuedCount(), 0);
        line.Write(ToBytes(voskar::IdentifyRequest()));
        QCOMPARE(Text(line.Read(10)), QByteArray());
    }

    // The virtual module answers every request as a module would; a stray byte ahead of a
    // request is dropped until a frame lines up.
    void moduleAnswers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<Bytes>("reply");
        QTest::newRow("identify, long form") << QByteArray("@G0000*") << Bytes{'K', 0x24, 'b', '*'};
        QTest::newRow("capacity") << QByteArray("@M0000*") << Bytes{64, '*'};
        QTest::newRow("status") << QByteArray("@S0000*") << Bytes{0x05, 0x01, 0x80, 0xFF, '*'};
        // The length is given because the frame holds NUL bytes, which would otherwise end the
        // literal early.
        QTest::newRow("partner frame") << QByteArray("@\x03\x00\x5B\x81\x00*", 7)
                                       << Bytes{'@', 0x21, 0x03, '0', '0', '0', '*'};
        // The bytes before the second '@' are dropped until "@M0000*" lines up, so only the plain
        // capacity reply comes back.
        QTest::newRow("junk ahead") << QByteArray("x*@@M0000*") << Bytes{64, '*'};
        // The literal is split because a hex escape takes every hex digit that follows it, and
        // \x03 would otherwise swallow the '0' digits.
        QTest::newRow("read beyond memory") << QByteArray(
                                                   "@R\x79\x03"
                                                   "00*")
                                            << Bytes{0x00, '*'};
    }
    void moduleAnswers()
    {
        QFETCH(QByteArray, request);
        QFETCH(Bytes, reply);
        QtSerialLine line;
        QVERIFY(line.Open(module_.Device()));
        // The expected reply's size tells Exchange how many bytes to wait for.
        QCOMPARE(Exchange(line, Bytes(request.begin(), request.end()), static_cast<int>(reply.size())), Text(reply));
    }

    void moduleNotesManualCommandsAndEndMessage()
    {
        const Bytes sent[] = {
            ToBytes(voskar::PointCommand(7, 2)),
            ToBytes(voskar::RelayCommand(0x01, 0x80)),
            ToBytes(voskar::SignalCommand(15, 0xFF)),
            ToBytes(voskar::SimulationEnd()),
        };
        {
            QtSerialLine line;
            QVERIFY(line.Open(module_.Device()));
            for (const Bytes& message : sent) {
                line.Write(message);
            }
            // None of them is answered; a capacity request behind them still is.
            QCOMPARE(Exchange(line, ToBytes(voskar::CapacityRequest()), 2), Text({64, '*'}));
        }
        // The inner block has already closed the line; Stop ends the module with SIGTERM so the
        // record file is written, and is true only for a normal exit with status 0.
        QVERIFY(module_.Stop());
        QFile record(record_);
        QVERIFY(record.open(QIODevice::ReadOnly));
        // trimmed drops the final newline, so split gives exactly one entry per message.
        const QList<QByteArray> lines = record.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // Each record line is one message in hex, in the order it was sent.
            QCOMPARE(QByteArray::fromHex(lines[i]), Text(sent[i]));
        }
        QVERIFY(module_.Stderr().contains("N 1, E 1, T 1, C 1"));
    }

private:
    QTemporaryDir dir_;
    QString link_;
    QString record_;
    VirtualModuleProcess module_;
};

VOSKAR_QTEST_GUILESS_MAIN(QtSerialLineTest)
#include "qt_serial_line_test.moc"
