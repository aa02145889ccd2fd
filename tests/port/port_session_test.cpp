// The port session: which device a port number or a name opens, the warning when it does not
// open, a device lost while open, and the reopen before the next command.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app_settings.h"
#include "fake_port.h"
#include "port_session.h"
#include "throwaway_home.h"

using voskar::AppSettings;
using voskar::PortSession;
using voskar::test::FakeLine;

// Each row and each test builds its own AppSettings, FakeLine and PortSession, so the only state
// shared between them is the temporary directory and the file counter.
class PortSessionTest : public QObject {
    Q_OBJECT

private:
    // A settings file in the test's own folder.
    QString SettingsFile(const QByteArray& content)
    {
        // files_ grows with every call, so each settings file gets a fresh name: the first call
        // writes voskarCFG-1.ini, the second voskarCFG-2.ini. A data row therefore never reads a
        // file left by an earlier row.
        const QString path = dir_.filePath(QStringLiteral("voskarCFG-%1.ini").arg(++files_));
        QFile file(path);
        // An empty content still makes a file: writing zero bytes returns 0, which equals
        // content.size(), so the rows with QByteArray() get a real, empty settings file. A failed
        // open or a short write gives an empty path instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return {};
        }
        return path;
    }

private slots:
    void initTestCase()
    {
        // initTestCase runs once before every other slot, so the directory must be valid before
        // the environment is pointed at it.
        QVERIFY(dir_.isValid());
        // Pointing all three XDG base directories at the temporary folder keeps anything read or
        // written through them inside the test's own folder.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
            qputenv(name, dir_.path().toLocal8Bit());
        }
    }

    void openThatFails_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("port");  // "3": that port number; anything else: a name
        QTest::addColumn<QString>("reason");
        // The device the session tried; it is also the one entry expected in the fake line's log
        // and what Device() must give.
        QTest::addColumn<QString>("opened");
        // 0 when the port was taken as a device name rather than as a port number.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("connection");

        // With no [Ports] section, port 3 opens /dev/ttyS2; the system's reason follows the device
        // after a colon in both texts.
        QTest::newRow("number, with the system's reason")
            << QByteArray() << "3"
            << "Permission denied"
            << "/dev/ttyS2" << 3 << "Chyba otevření  COM3  (/dev/ttyS2: Permission denied)"
            << "COM3: /dev/ttyS2 nepřipojeno (Permission denied)";
        // With an empty reason the colon and the reason drop out; the failure text keeps the
        // device in parentheses, while the connection text has no parentheses at all.
        QTest::newRow("number, no reason known") << QByteArray() << "3"
                                                 << ""
                                                 << "/dev/ttyS2" << 3 << "Chyba otevření  COM3  (/dev/ttyS2)"
                                                 << "COM3: /dev/ttyS2 nepřipojeno";
        // A [Ports] entry for the number replaces the default device, and both texts name the
        // mapped path.
        QTest::newRow("number mapped to a device")
            << QByteArray("[Ports]\nCOM2=/dev/serial/by-id/usb-X-port0\n") << "2"
            << "No such file or directory"
            << "/dev/serial/by-id/usb-X-port0" << 2
            << "Chyba otevření  COM2  (/dev/serial/by-id/usb-X-port0: No such file or directory)"
            << "COM2: /dev/serial/by-id/usb-X-port0 nepřipojeno (No such file or directory)";
        // COM followed by digits, given as a name, is read as a port number, so COM4 goes through
        // the mapping and PortNumber() is 4.
        QTest::newRow("COMn by name goes through the mapping")
            << QByteArray("[Ports]\nCOM4=/dev/ttyUSB1\n") << "COM4"
            << "Device or resource busy"
            << "/dev/ttyUSB1" << 4 << "Chyba otevření  COM4  (/dev/ttyUSB1: Device or resource busy)"
            << "COM4: /dev/ttyUSB1 nepřipojeno (Device or resource busy)";
        // A path is opened as given even though a mapping exists for COM1; the texts show the path
        // alone, with no COM prefix.
        QTest::newRow("a device named outright")
            << QByteArray("[Ports]\nCOM1=/dev/ttyUSB1\n") << "/dev/ttyACM0"
            << "Permission denied"
            << "/dev/ttyACM0" << 0 << "Chyba otevření  /dev/ttyACM0  (Permission denied)"
            << "/dev/ttyACM0 nepřipojeno (Permission denied)";
        QTest::newRow("COM and no number is a device")
            << QByteArray() << "COMx"
            << "No such file or directory"
            << "COMx" << 0 << "Chyba otevření  COMx  (No such file or directory)"
            << "COMx nepřipojeno (No such file or directory)";
        // Too many digits to be a port number, so the whole name is a device; with no reason the
        // failure text ends in the two spaces after the name.
        QTest::newRow("COM and too many digits is a device")
            << QByteArray() << "COM1234567890"
            << ""
            << "COM1234567890" << 0 << "Chyba otevření  COM1234567890  "
            << "COM1234567890 nepřipojeno";
    }

    void openThatFails()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, port);
        QFETCH(QString, reason);
        QFETCH(QString, opened);
        QFETCH(int, number);
        QFETCH(QString, failure);
        QFETCH(QString, connection);

        const AppSettings appSettings(SettingsFile(settings));
        FakeLine line;
        // Every open on the fake line fails, reporting reason as the system's message.
        line.OpenSucceeds = false;
        line.OpenFailure = reason;
        PortSession session(appSettings, line);

        bool ok = false;
        // toInt chooses the entry point: "3" parses, so OpenNumber(3) runs; "COM4", "COMx" and
        // "/dev/ttyACM0" do not, so OpenNamed takes them.
        const int asNumber = port.toInt(&ok);
        QVERIFY(!(ok ? session.OpenNumber(asNumber) : session.OpenNamed(port)));

        // Exactly one open and no close: nothing was open before the attempt.
        QCOMPARE(line.Log, QStringList{"open " + opened});
        QCOMPARE(session.PortNumber(), number);
        QCOMPARE(session.Device(), opened);
        // After a failed open Device() still names what was tried, while HeldDevice() stays empty.
        QCOMPARE(session.HeldDevice(), QString());  // tried, not held
        QCOMPARE(session.FailureText(), failure);
        QCOMPARE(session.ConnectionText(), connection);
        QVERIFY(!session.CheckLost());  // a port that never opened was not lost
    }

    // Unplugged and plugged in again, meanwhile assigned to another device: the next command
    // opens the port afresh, through the mapping as it is now.
    void lostDeviceIsReportedOnceAndReopenedBeforeTheNextCommand()
    {
        AppSettings settings(SettingsFile("[Options]\nCOMserial=3\n"));
        FakeLine line;
        PortSession session(settings, line);

        QVERIFY(session.OpenNumber(3));
        QCOMPARE(session.ConnectionText(), QStringLiteral("COM3: /dev/ttyS2"));
        QCOMPARE(session.HeldDevice(), QStringLiteral("/dev/ttyS2"));
        QVERIFY(session.EnsureOpen());
        // EnsureOpen on a port that is already open makes no call on the line, so the log still
        // holds one entry.
        QCOMPARE(line.Log, QStringList{"open /dev/ttyS2"});  // an open port is left as it is
        QVERIFY(!session.CheckLost());

        // Losing the device on the fake line clears the held device at once, before the session is
        // asked anything.
        line.LoseDevice();
        QCOMPARE(session.HeldDevice(), QString());
        QVERIFY(session.CheckLost());
        // The second CheckLost is false, so a caller warns only once per loss.
        QVERIFY(!session.CheckLost());  // once per loss
        QCOMPARE(session.ConnectionText(), QStringLiteral("Spojení ztraceno: /dev/ttyS2"));

        // The mapping changes after the port was opened; the reopen must read it anew and try
        // /dev/ttyUSB0, not the device last held.
        QVERIFY(settings.AssignPortDevice(3, QStringLiteral("/dev/ttyUSB0")));
        line.OpenSucceeds = false;
        line.OpenFailure = QStringLiteral("No such file or directory");
        // The failed reopen still logs an open, and both texts now name the new device with its
        // reason.
        QVERIFY(!session.EnsureOpen());
        QCOMPARE(session.FailureText(),
                 QStringLiteral("Chyba otevření  COM3  (/dev/ttyUSB0: No such file or directory)"));
        QCOMPARE(session.ConnectionText(),
                 QStringLiteral("COM3: /dev/ttyUSB0 nepřipojeno (No such file or directory)"));

        line.OpenSucceeds = true;
        QVERIFY(session.EnsureOpen());
        // Three opens: the first device, then the failed and the successful attempt on the new
        // one.
        QCOMPARE(line.Log, (QStringList{"open /dev/ttyS2", "open /dev/ttyUSB0", "open /dev/ttyUSB0"}));
        QCOMPARE(session.ConnectionText(), QStringLiteral("COM3: /dev/ttyUSB0"));
        QVERIFY(!session.CheckLost());

        // Choosing a number closes the open port first, also when it is the same number.
        QVERIFY(session.OpenNumber(3));
        // Log.mid(3) skips the three opens above; choosing port 3 again first closes the port held
        // on it.
        QCOMPARE(line.Log.mid(3), (QStringList{"close", "open /dev/ttyUSB0"}));
        line.LoseDevice();
        QVERIFY(session.CheckLost());
        QVERIFY(session.OpenNumber(5));
        // After a loss nothing is held, so choosing port 5 logs only the open of its device.
        QCOMPARE(line.Log.mid(5), QStringList{"open /dev/ttyS4"});  // nothing open to close
        QCOMPARE(session.ConnectionText(), QStringLiteral("COM5: /dev/ttyS4"));
    }

private:
    // Created with the test object and removed with it, so every settings file and XDG location
    // lasts only as long as the test run.
    QTemporaryDir dir_;
    int files_ = 0;
};

VOSKAR_QTEST_GUILESS_MAIN(PortSessionTest)
#include "port_session_test.moc"
