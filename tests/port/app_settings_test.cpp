// The settings file: what a hand-edited, missing or broken voskarCFG.ini gives, and what a write
// leaves of it.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include "app_settings.h"

using voskar::AppSettings;

class AppSettingsTest : public QObject {
    Q_OBJECT

private:
    // Writes content as a settings file; a null content leaves no file at all. Every call gets a
    // new path: QSettings caches what it read per path and would not notice a rewrite of the same
    // size within the same second.
    QString SettingsFile(const QByteArray& content)
    {
        const QString folder = QString::number(++files_);
        if (!QDir(dir_.path()).mkdir(folder)) {
            return {};
        }
        const QString path = dir_.filePath(folder + QStringLiteral("/voskarCFG.ini"));
        if (!content.isNull()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
                return {};
            }
        }
        return path;
    }

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void comPortNumber_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("port");
        QTest::newRow("3") << QByteArray("[Options]\nCOMserial=3\n") << 3;
        QTest::newRow("0 means not set") << QByteArray("[Options]\nCOMserial=0\n") << 1;
        QTest::newRow("25, beyond the dialog's range") << QByteArray("[Options]\nCOMserial=25\n") << 25;
        QTest::newRow("negative, taken as it is") << QByteArray("[Options]\nCOMserial=-2\n") << -2;
        QTest::newRow("not a number") << QByteArray("[Options]\nCOMserial=drei\n") << 1;
        QTest::newRow("key missing") << QByteArray("[Options]\nDeveloper=1\n") << 1;
        QTest::newRow("key in another section") << QByteArray("[Other]\nCOMserial=4\n") << 1;
        QTest::newRow("CR LF and spaces") << QByteArray("[Options]\r\nCOMserial = 6 \r\n") << 6;
        QTest::newRow("empty file") << QByteArray("") << 1;
        QTest::newRow("no file") << QByteArray() << 1;
        QTest::newRow("binary junk") << QByteArray("\x00\xFF[\x01=\n==[[\xC3", 11) << 1;
        // Beyond the number type: unreadable. Its ends are numbers like any other.
        QTest::newRow("smallest int") << QByteArray("[Options]\nCOMserial=-2147483648\n") << INT_MIN;
        QTest::newRow("largest int") << QByteArray("[Options]\nCOMserial=2147483647\n") << INT_MAX;
        QTest::newRow("one above int") << QByteArray("[Options]\nCOMserial=2147483648\n") << 1;
        QTest::newRow("one below int") << QByteArray("[Options]\nCOMserial=-2147483649\n") << 1;
        QTest::newRow("eleven digits") << QByteArray("[Options]\nCOMserial=99999999999\n") << 1;
        QTest::newRow("above 64 bits") << QByteArray("[Options]\nCOMserial=99999999999999999999\n") << 1;
        QTest::newRow("fraction") << QByteArray("[Options]\nCOMserial=2.5\n") << 1;
    }
    void comPortNumber()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, port);
        QCOMPARE(AppSettings(SettingsFile(content)).ReadComPortNumber(), port);
    }

    void developerMode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("developer");
        QTest::newRow("1") << QByteArray("[Options]\nDeveloper=1\n") << true;
        QTest::newRow("any non-zero") << QByteArray("[Options]\nDeveloper=7\n") << true;
        QTest::newRow("0") << QByteArray("[Options]\nDeveloper=0\n") << false;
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

    void portDevice()
    {
        const AppSettings settings(SettingsFile("[Ports]\nCOM3=/dev/ttyUSB0\nCOM4=\n"));
        QCOMPARE(settings.PortDevice(3), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(settings.PortDevice(4), voskar::DefaultPortDevice(4));
        QCOMPARE(settings.PortDevice(1), voskar::DefaultPortDevice(1));
    }

    void defaultPortDevice_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
        QTest::newRow("3") << 3 << QStringLiteral("COM3");
        QTest::newRow("smallest int") << INT_MIN << QStringLiteral("COM-2147483648");
#else
        QTest::newRow("1") << 1 << QStringLiteral("/dev/ttyS0");
        QTest::newRow("3") << 3 << QStringLiteral("/dev/ttyS2");
        QTest::newRow("negative") << -2 << QStringLiteral("/dev/ttyS-3");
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

    void writeKeepsEverythingElse()
    {
        const QString path = SettingsFile("[Options]\nCOMserial=3\nDeveloper=1\nTheme=dark\n"
                                          "[Ports]\nCOM4=/dev/ttyUSB1\n"
                                          "[Window]\nWidth=768\n");
        AppSettings(path).WriteComPortNumber(4);

        const AppSettings settings(path);
        QCOMPARE(settings.ReadComPortNumber(), 4);
        QVERIFY(settings.ReadDeveloperMode());
        QCOMPARE(settings.PortDevice(4), QStringLiteral("/dev/ttyUSB1"));
        const QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value("Options/Theme").toString(), QStringLiteral("dark"));
        QCOMPARE(raw.value("Window/Width").toInt(), 768);
    }

    void writeMakesAReadableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("junk") << QByteArray("COMserial\n[[Options\n=5\n");
    }
    void writeMakesAReadableFile()
    {
        QFETCH(QByteArray, content);
        const QString path = SettingsFile(content);
        AppSettings(path).WriteComPortNumber(7);
        QCOMPARE(AppSettings(path).ReadComPortNumber(), 7);
        QVERIFY(!AppSettings(path).ReadDeveloperMode());  // never written
    }

    void writeCreatesTheFolder()
    {
        const QString path = dir_.filePath(QStringLiteral("new/folder/voskarCFG.ini"));
        AppSettings(path).WriteComPortNumber(2);
        QVERIFY(QFile::exists(path));
        QCOMPARE(AppSettings(path).ReadComPortNumber(), 2);
    }

    void defaultFileIsInTheUsersConfigFolder()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        const QString path = AppSettings::DefaultFilePath();
        if (saved.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", saved);
        }
        QCOMPARE(path, dir_.filePath(QStringLiteral("voskarCFG.ini")));
    }

private:
    QTemporaryDir dir_;
    int files_ = 0;
};

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "app_settings_test.moc"
