// The settings file: what a hand-edited, missing or broken voskarCFG.ini gives, and what a write
// leaves of it. A device entry that names junk fails to open with its reason.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include "app_settings.h"
#include "port_list.h"
#include "qt_serial_line.h"
#include "throwaway_home.h"

using voskar::AppSettings;

// Each test builds an AppSettings on a file it wrote itself and checks what it reads or what a
// write leaves behind. Every file lives under the single dir_, and the _data functions pair the
// content of a file with the result expected from it.
class AppSettingsTest : public QObject {
    Q_OBJECT

private:
    // Writes content as a settings file; a null content leaves no file at all. Every call gets a
    // new path: QSettings caches what it read per path and would not notice a rewrite of the same
    // size within the same second.
    QString SettingsFile(const QByteArray& content)
    {
        // files_ lives as long as the test object, so the folder names run 1, 2, 3 and so on
        // across all tests and all data rows. No two calls ever share a path inside dir_.
        const QString folder = QString::number(++files_);
        // If the folder cannot be made, the caller gets an empty string instead of a path to a
        // file.
        if (!QDir(dir_.path()).mkdir(folder)) {
            return {};
        }
        const QString path = dir_.filePath(folder + QStringLiteral("/voskarCFG.ini"));
        // A null QByteArray, as in QByteArray(), leaves no file at all. QByteArray("") is empty
        // but not null, so the "empty file" rows write a file of zero bytes, while the "no file"
        // rows write nothing.
        if (!content.isNull()) {
            QFile file(path);
            // A short write counts as a failure too, so a path is returned only when every byte of
            // content reached the file.
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
                return {};
            }
        }
        return path;
    }

private slots:
    // init runs before each test function and each data row, but dir_ is made once for the object,
    // so every test shares the same temporary folder.
    void init() { QVERIFY(dir_.isValid()); }

    void comPortNumber_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("port");
        QTest::newRow("3") << QByteArray("[Options]\nCOMserial=3\n") << 3;
        // Zero falls back to the default of 1, the same as a missing key, while the negative row
        // below is passed through unchanged.
        QTest::newRow("0 means not set") << QByteArray("[Options]\nCOMserial=0\n") << 1;
        QTest::newRow("25, beyond the dialog's range") << QByteArray("[Options]\nCOMserial=25\n") << 25;
        QTest::newRow("negative, taken as it is") << QByteArray("[Options]\nCOMserial=-2\n") << -2;
        QTest::newRow("not a number") << QByteArray("[Options]\nCOMserial=drei\n") << 1;
        QTest::newRow("key missing") << QByteArray("[Options]\nDeveloper=1\n") << 1;
        QTest::newRow("key in another section") << QByteArray("[Other]\nCOMserial=4\n") << 1;
        // Windows line ends and blanks around the key and the value still give the number 6.
        QTest::newRow("CR LF and spaces") << QByteArray("[Options]\r\nCOMserial = 6 \r\n") << 6;
        // An empty file and a missing file both give the default of 1.
        QTest::newRow("empty file") << QByteArray("") << 1;
        QTest::newRow("no file") << QByteArray() << 1;
        // The length 11 is passed explicitly, so the bytes after the embedded \x00 stay in the
        // array.
        QTest::newRow("binary junk") << QByteArray("\x00\xFF[\x01=\n==[[\xC3", 11) << 1;
        // Beyond the number type: unreadable. Its ends are numbers like any other.
        QTest::newRow("smallest int") << QByteArray("[Options]\nCOMserial=-2147483648\n") << INT_MIN;
        QTest::newRow("largest int") << QByteArray("[Options]\nCOMserial=2147483647\n") << INT_MAX;
        // 2147483648 is INT_MAX + 1: it gives the default of 1, not a value wrapped round to
        // INT_MIN.
        QTest::newRow("one above int") << QByteArray("[Options]\nCOMserial=2147483648\n") << 1;
        QTest::newRow("one below int") << QByteArray("[Options]\nCOMserial=-2147483649\n") << 1;
        QTest::newRow("eleven digits") << QByteArray("[Options]\nCOMserial=99999999999\n") << 1;
        QTest::newRow("above 64 bits") << QByteArray("[Options]\nCOMserial=99999999999999999999\n") << 1;
        // A fraction is neither rounded nor cut down to 2; the whole value is unreadable and gives
        // 1.
        QTest::newRow("fraction") << QByteArray("[Options]\nCOMserial=2.5\n") << 1;
    }
    void comPortNumber()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, port);
        // A fresh AppSettings is built on each row's own file, so no row sees another row's
        // content.
        QCOMPARE(AppSettings(SettingsFile(content)).ReadComPortNumber(), port);
    }

    void developerMode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("developer");
        QTest::newRow("1") << QByteArray("[Options]\nDeveloper=1\n") << true;
        // Any non-zero number counts as on, so 7 gives true just as 1 does.
        QTest::newRow("any non-zero") << QByteArray("[Options]\nDeveloper=7\n") << true;
        QTest::newRow("0") << QByteArray("[Options]\nDeveloper=0\n") << false;
        // A value that is not a number gives false, the same as a missing key.
        QTest::newRow("not a number") << QByteArray("[Options]\nDeveloper=ano\n") << false;
        QTest::newRow("key missing") << QByteArray("[Options]\nCOMserial=3\n") << false;
        QTest::newRow("no file") << QByteArray() << false;
    }
    void developerMode()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, developer);
        QCOMPARE(AppSettings(SettingsFile(content)).ReadDeveloperMode(), developer);
    }

    void portDevice_data()
    {
        QTest::addColumn<QByteArray>("entry");  // the line under [Ports]
        QTest::addColumn<QString>("device");    // what COM3 opens
        QTest::newRow("a path") << QByteArray("COM3=/dev/ttyUSB0") << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("blanks around") << QByteArray("COM3=  /dev/ttyUSB0  ") << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("a stable name") << QByteArray("COM3=/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0")
                                       << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
        // Read as a list by QSettings: kept as written, not replaced by another device.
        QTest::newRow("unquoted comma") << QByteArray("COM3=/dev/a, /dev/b") << QStringLiteral("/dev/a,/dev/b");
        // The quotes make QSettings read a single string, so the comma and the blank inside them
        // survive.
        QTest::newRow("quoted comma") << QByteArray("COM3=\"/dev/a, b\"") << QStringLiteral("/dev/a, b");
        // An empty value falls back to the default device for port 3, the same as no entry at all.
        QTest::newRow("empty") << QByteArray("COM3=") << voskar::DefaultPortDevice(3);
        // @Invalid() is how QSettings writes an invalid QVariant; it gives the default device too.
        QTest::newRow("nothing") << QByteArray("COM3=@Invalid()") << voskar::DefaultPortDevice(3);
        // Only the entry for the number that was asked for counts; COM4 does not stand in for
        // COM3.
        QTest::newRow("another number") << QByteArray("COM4=/dev/ttyUSB0") << voskar::DefaultPortDevice(3);
        // The key is matched as text, so COM03 is not the entry for port 3.
        QTest::newRow("leading zero") << QByteArray("COM03=/dev/ttyUSB0") << voskar::DefaultPortDevice(3);
    }
    void portDevice()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, device);
        // Each row's entry is placed under a [Ports] header, and the test always asks for port 3.
        QCOMPARE(AppSettings(SettingsFile("[Ports]\n" + entry + "\n")).PortDevice(3), device);
    }

#ifdef Q_OS_UNIX
    // An entry that names no serial device fails to open with the reason, and the port dialog
    // says what it is.
    void junkPortEntryFailsClearly_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("openError");
        QTest::addColumn<QString>("state");
        // These are the standard C library messages for the errno values that each open meets.
        const QString noSuchFile = QStringLiteral("No such file or directory");
        const QString notSerial = QStringLiteral("není sériové zařízení");
        // Unquoted, the comma entry comes back as the single path "/dev/a,/dev/b", which does not
        // exist.
        QTest::newRow("two devices") << QStringLiteral("/dev/a, /dev/b") << noSuchFile << noSuchFile;
        QTest::newRow("no path") << QStringLiteral("ttyUSB0") << noSuchFile << noSuchFile;
        QTest::newRow("a text file") << QStringLiteral("<dir>/notes.txt")
                                     << QStringLiteral("Inappropriate ioctl for device") << notSerial;
        QTest::newRow("a folder") << QStringLiteral("<dir>") << QStringLiteral("Is a directory") << notSerial;
        // /dev/null exists and opens, but it is not a terminal, so the terminal ioctl that a
        // serial open needs fails with ENOTTY.
        QTest::newRow("not a terminal") << QStringLiteral("/dev/null")
                                        << QStringLiteral("Inappropriate ioctl for device") << notSerial;
        // A symbolic link whose target is missing: the open reports ENOENT, while Inspect gives
        // its own reason for it.
        QTest::newRow("a link to nothing")
            << QStringLiteral("<dir>/usb-Gone-if00-port0") << noSuchFile << QStringLiteral("odkaz nikam nevede");
    }
    void junkPortEntryFailsClearly()
    {
        QFETCH(QString, entry);
        QFETCH(QString, openError);
        QFETCH(QString, state);
        // mkpath also succeeds when the folder is already there, which it is from the second row
        // on, since dir_ is shared.
        const QString folder = dir_.filePath(QStringLiteral("junk"));
        QVERIFY(QDir().mkpath(folder));
        QFile notes(folder + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("COM1\n");
        notes.close();
        // The return value is ignored: from the second row on the link already exists and the call
        // fails, but the link is still in place.
        QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/usb-Gone-if00-port0"));
        // The <dir> placeholder in the row becomes the real folder, so each entry names a path
        // inside dir_.
        entry.replace(QStringLiteral("<dir>"), folder);

        // The entry goes through a real settings file, so any parsing that QSettings does applies
        // to it as well.
        const QString path = SettingsFile(QStringLiteral("[Ports]\nCOM3=%1\n").arg(entry).toUtf8());
        const QString device = AppSettings(path).PortDevice(3);
        voskar::QtSerialLine line;
        // The open must fail, and OpenError must then give the system's reason for it.
        QVERIFY(!line.Open(device));
        QCOMPARE(line.OpenError(), openError);
        // Inspect must class each of these entries as Missing and give the dialog's own text as
        // the reason.
        const voskar::PortEntry inspected = voskar::PortLister().Inspect(device);
        QCOMPARE(inspected.Access, voskar::PortAccess::Missing);
        QCOMPARE(inspected.Reason, state);
    }
#endif

    void defaultPortDevice_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
        QTest::newRow("3") << 3 << QStringLiteral("COM3");
        // On Windows the number is used as it stands after "COM", even when it is negative.
        QTest::newRow("smallest int") << INT_MIN << QStringLiteral("COM-2147483648");
#else
        // Elsewhere, port n names /dev/ttyS(n-1): port 1 gives ttyS0 and port 3 gives ttyS2.
        QTest::newRow("1") << 1 << QStringLiteral("/dev/ttyS0");
        QTest::newRow("3") << 3 << QStringLiteral("/dev/ttyS2");
        // A negative number is shifted the same way, so -2 gives ttyS-3.
        QTest::newRow("negative") << -2 << QStringLiteral("/dev/ttyS-3");
        // The expected name holds INT_MIN minus one, a value that no int can hold, so the number
        // in the name must not wrap round.
        QTest::newRow("smallest int") << INT_MIN << QStringLiteral("/dev/ttyS-2147483649");
        QTest::newRow("largest int") << INT_MAX << QStringLiteral("/dev/ttyS2147483646");
#endif
    }
    void defaultPortDevice()
    {
        QFETCH(int, port);
        QFETCH(QString, device);
        QCOMPARE(voskar::DefaultPortDevice(port), device);
    }

    // Writing the port number must change only COMserial and leave every other key of every
    // section in place.
    void writeKeepsEverythingElse()
    {
        const QString path = SettingsFile(
            "[Options]\nCOMserial=3\nDeveloper=1\nTheme=dark\n"
            "[Ports]\nCOM4=/dev/ttyUSB1\n"
            "[Window]\nWidth=768\n");
        AppSettings(path).WriteComPortNumber(4);

        // A second AppSettings on the same path reads the result back from the file.
        const AppSettings settings(path);
        QCOMPARE(settings.ReadComPortNumber(), 4);
        QVERIFY(settings.ReadDeveloperMode());
        QCOMPARE(settings.PortDevice(4), QStringLiteral("/dev/ttyUSB1"));
        // A plain QSettings reads the keys that AppSettings has no reader for.
        const QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value("Options/Theme").toString(), QStringLiteral("dark"));
        QCOMPARE(raw.value("Window/Width").toInt(), 768);
    }

    // Assigning a device must leave keys in [Ports] that PortDevice never reads, COM07 and COMx
    // here, exactly as they were.
    void assignPortDeviceKeepsEverythingElse()
    {
        const QString path = SettingsFile(
            "[Options]\nCOMserial=3\nDeveloper=1\nTheme=dark\n"
            "[Ports]\nCOM4=/dev/ttyUSB1\nCOM07=/dev/ttyUSB7\nCOMx=/dev/ttyUSB8\n"
            "[Window]\nWidth=768\n");
        // This path contains a comma, so it reads back intact only if it is stored in a form that
        // QSettings does not split into a list.
        const QString stable = QStringLiteral("/dev/serial/by-id/usb-Acme_Serial,_Rev_2_A1-if00-port0");
        // AssignPortDevice returns true once the file has been written.
        QVERIFY(AppSettings(path).AssignPortDevice(3, stable));

        const AppSettings settings(path);
        QCOMPARE(settings.PortDevice(3), stable);
        QCOMPARE(settings.PortDevice(4), QStringLiteral("/dev/ttyUSB1"));
        // The assignment does not change which port is chosen: COMserial stays 3.
        QCOMPARE(settings.ReadComPortNumber(), 3);
        QVERIFY(settings.ReadDeveloperMode());
        // The port numbers the dialog marks: only keys that PortDevice reads.
        const QMap<int, QString> expected{{3, stable}, {4, QStringLiteral("/dev/ttyUSB1")}};
        // PortDevices lists COM3 and COM4 only; COM07 and COMx are not among its entries.
        QCOMPARE(settings.PortDevices(), expected);
        const QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value("Options/Theme").toString(), QStringLiteral("dark"));
        // The keys that PortDevices leaves out must still be in the file.
        QCOMPARE(raw.value("Ports/COM07").toString(), QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(raw.value("Ports/COMx").toString(), QStringLiteral("/dev/ttyUSB8"));
        QCOMPARE(raw.value("Window/Width").toInt(), 768);
    }

    void assignPortDeviceReportsAFileItCannotWrite()
    {
        // A folder where the file should be: nothing can be written there.
        const QString path = SettingsFile(QByteArray());
        // SettingsFile(QByteArray()) returns the path without making a file there, so mkpath can
        // put a folder in its place.
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!AppSettings(path).AssignPortDevice(2, QStringLiteral("/dev/ttyUSB0")));
        // After the failed assignment, port 2 still reads as its default device.
        QCOMPARE(AppSettings(path).PortDevice(2), voskar::DefaultPortDevice(2));
    }

    void writeMakesAReadableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        // The junk holds a key outside any section and a broken section header.
        QTest::newRow("junk") << QByteArray("COMserial\n[[Options\n=5\n");
    }
    void writeMakesAReadableFile()
    {
        QFETCH(QByteArray, content);
        const QString path = SettingsFile(content);
        // Each row writes 7 and then reads it back through a new AppSettings.
        AppSettings(path).WriteComPortNumber(7);
        QCOMPARE(AppSettings(path).ReadComPortNumber(), 7);
        QVERIFY(!AppSettings(path).ReadDeveloperMode());  // never written
    }

    void writeCreatesTheFolder()
    {
        // None of the folders on this path exists yet; the write has to make them all.
        const QString path = dir_.filePath(QStringLiteral("new/folder/voskarCFG.ini"));
        AppSettings(path).WriteComPortNumber(2);
        QVERIFY(QFile::exists(path));
        QCOMPARE(AppSettings(path).ReadComPortNumber(), 2);
    }

    void defaultFileIsInTheUsersConfigFolder()
    {
        // qgetenv gives a null QByteArray when the variable is unset, so isNull below tells unset
        // apart from set to an empty value.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        const QString path = AppSettings::DefaultFilePath();
        // The variable is put back before the comparison, because a failing QCOMPARE returns at
        // once and would leave it changed for the other tests.
        if (saved.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", saved);
        }
        // The file sits straight in the configuration folder, with no subfolder in between.
        QCOMPARE(path, dir_.filePath(QStringLiteral("voskarCFG.ini")));
    }

private:
    // This is one temporary folder for the whole run; it is removed together with the test object.
    QTemporaryDir dir_;
    // This counts the calls to SettingsFile, so that each call gets a folder of its own.
    int files_ = 0;
};

VOSKAR_QTEST_GUILESS_MAIN(AppSettingsTest)
#include "app_settings_test.moc"
