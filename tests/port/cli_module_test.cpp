// voskar-cli's module commands end to end: the real program, the real serial line and the virtual
// module on a pseudo-terminal, with a short tick.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "config_file.h"
#include "qt_serial_line.h"
#include "transfer_engine.h"
#include "virtual_module_process.h"
#include "vsk_var1.h"

using voskar::ConfigData;
using voskar::ImageBytes;
using voskar::test::VirtualModuleProcess;

namespace {

// Short, yet long enough that the retries ride out the module being held up now and then on a
// busy machine (a request is given up after about eleven ticks).
const QString TickMs = QStringLiteral("10");
// Identify gives each reply only two ticks; it takes a few ticks in all, so the real tick costs
// little.
const QString IdentifyTickMs = QStringLiteral("100");

struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// An image whose every configuration byte differs from its neighbours, seeded so that two
// images differ everywhere.
ImageBytes PatternImage(unsigned seed)
{
    ImageBytes image{};
    unsigned x = seed;
    for (int a = 0; a <= voskar::ConfigLastAddress; ++a) {
        x = x * 1103515245u + 12345u;
        image[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(x >> 16);
    }
    return image;
}

bool WriteConfig(const QString& path, const ImageBytes& image)
{
    ConfigData config;
    config.ModuleImage = image;
    return voskar::SaveConfigFile(path.toStdString(), path.toStdString(), config).ok;
}

std::optional<ImageBytes> ReadConfig(const QString& path)
{
    ConfigData config;
    const auto outcome = voskar::LoadConfigFile(path.toStdString(), path.toStdString(), config);
    if (outcome.status != voskar::LoadStatus::Loaded) {
        return std::nullopt;
    }
    return config.ModuleImage;
}

// Says where two images first differ, for a failure message.
QByteArray Difference(const std::optional<ImageBytes>& actual, const ImageBytes& expected)
{
    if (!actual) {
        return "the file does not load";
    }
    for (std::size_t a = 0; a < expected.size(); ++a) {
        if ((*actual)[a] != expected[a]) {
            return QByteArray("first difference at address ") + QByteArray::number(static_cast<int>(a)) + ": " +
                   QByteArray::number((*actual)[a]) + " instead of " + QByteArray::number(expected[a]);
        }
    }
    return {};
}

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the configuration addresses 0..815 travel through a file.
ImageBytes ConfigPart(ImageBytes image)
{
    std::fill(image.begin() + voskar::ConfigSize, image.end(), std::uint8_t{0});
    return image;
}

}  // namespace

class CliModuleTest : public QObject {
    Q_OBJECT

private:
    QString Path(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }

    // Runs voskar-cli with the settings folder pointed into the test's directory.
    CliResult RunCli(const QStringList& arguments)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(VOSKAR_CLI_PATH), arguments);
        CliResult result;
        if (!cli.waitForFinished(20000)) {
            cli.kill();
            cli.waitForFinished();
            return result;
        }
        result.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        result.out = cli.readAllStandardOutput();
        result.err = cli.readAllStandardError();
        return result;
    }

    // A busy machine can hold the virtual module up for longer than three short ticks, which the
    // engine rightly takes as a missing reply. Where the module is meant to answer, one repeat
    // tells such a stall from a fault; a wrong byte or another exit status is never repeated away.
    CliResult RunAnswered(const QStringList& arguments)
    {
        CliResult result = RunCli(arguments);
        if (result.exitCode == 3) {
            result = RunCli(arguments);
        }
        return result;
    }

    QStringList OnModule(const QStringList& command) const
    {
        return QStringList{"--port", module_.Device(), "--tick-ms",
                           command.value(0) == QLatin1String("identify") ? IdentifyTickMs : TickMs} +
               command;
    }
    CliResult RunOnModule(const QStringList& command) { return RunCli(OnModule(command)); }
    CliResult RunAnsweredOnModule(const QStringList& command) { return RunAnswered(OnModule(command)); }

    bool StartModule(const QStringList& arguments) { return module_.Start(arguments); }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        loaded_ = PatternImage(1);
        QVERIFY(WriteConfig(Path("module.txt"), loaded_));
    }

    void cleanup() { module_.Kill(); }

    void identify_data()
    {
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errContains");
        QTest::newRow("short form") << QStringList{} << 0 << QByteArray("V 2.4\nMax.cest:64\n") << QByteArray();
        QTest::newRow("long form") << QStringList{"--version", "0x31", "--suffix", "a", "--capacity", "70"} << 0
                                   << QByteArray("V 3.1a\nMax.cest:70\n") << QByteArray();
        QTest::newRow("old version warns and goes on")
            << QStringList{"--version", "0x23", "--capacity", "20"} << 0 << QByteArray("V 2.3\nMax.cest:20\n")
            << QByteArray(voskar::OldVersionText);
        QTest::newRow("no reply") << QStringList{"--mute", "G"} << 3 << QByteArray()
                                  << QByteArray("Modul neodpovídá !");
        QTest::newRow("no capacity reply") << QStringList{"--mute", "M"} << 3 << QByteArray("V 2.4\n")
                                           << QByteArray("Modul neodpovídá !");
    }
    void identify()
    {
        QFETCH(QStringList, moduleOptions);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errContains);
        QVERIFY(StartModule(moduleOptions));
        const CliResult result = exitCode == 3 ? RunOnModule({"identify"}) : RunAnsweredOnModule({"identify"});
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        if (errContains.isEmpty()) {
            QCOMPARE(result.err, QByteArray());
        } else {
            QVERIFY2(result.err.contains(errContains), result.err.constData());
        }
    }

    void readSavesWhatTheModuleHolds()
    {
        QVERIFY(StartModule({"--load", Path("module.txt")}));
        const CliResult result = RunAnsweredOnModule({"read", Path("read.txt")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(!result.err.contains("Chyba"));
        QCOMPARE(FileContent(Path("read.txt")), FileContent(Path("module.txt")));
    }

    // The engine's retries and its flood guard work over the real line. A module of 20 routes
    // keeps the transfers short; the file keeps zero beyond them.
    void readThroughLostRepliesAndNoise_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::newRow("two replies lost") << QStringList{"--mute-address", "0x30:2"};
        QTest::newRow("a flood of noise") << QStringList{"--flood-after", "100"};
    }
    void readThroughLostRepliesAndNoise()
    {
        QFETCH(QStringList, fault);
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt"), "--capacity", "20"} + fault));
        const CliResult result = RunAnsweredOnModule({"read", Path("read.txt")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        ImageBytes expected = loaded_;
        std::fill(expected.begin() + 48 + 12 * 20 + 1, expected.end(), std::uint8_t{0});
        const QByteArray difference = Difference(ReadConfig(Path("read.txt")), expected);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    void readFailureLeavesTheFile_data()
    {
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("module stops answering") << QStringList{"--silent-after", "50"} << false;
        QTest::newRow("module stops answering, old file") << QStringList{"--silent-after", "50"} << true;
        QTest::newRow("no capacity reply") << QStringList{"--mute", "M"} << false;
        QTest::newRow("capacity 19 refused") << QStringList{"--capacity", "19"} << false;
        QTest::newRow("malformed read replies") << QStringList{"--wrong", "R"} << true;
    }
    void readFailureLeavesTheFile()
    {
        QFETCH(QStringList, moduleOptions);
        QFETCH(bool, fileExists);
        const QByteArray old("an older file\n");
        if (fileExists) {
            QFile file(Path("read.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt")} + moduleOptions));
        const CliResult result = RunOnModule({"read", Path("read.txt")});
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains("Chyba čtení dat !"), result.err.constData());
        QCOMPARE(QFile::exists(Path("read.txt")), fileExists);
        if (fileExists) {
            QCOMPARE(FileContent(Path("read.txt")), old);
        }
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), fileExists ? 2 : 1);  // no leftovers
    }

    void verify_data()
    {
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<QList<int>>("changed");  // addresses where the file differs from the module
        QTest::addColumn<int>("exitCode");
        // 20 routes: addresses 0..288 are compared.
        QTest::newRow("equal") << QStringList{} << QList<int>{} << 0;
        QTest::newRow("first and last byte differ") << QStringList{} << QList<int>{0, 288} << 1;
        QTest::newRow("beyond the capacity is not compared") << QStringList{} << QList<int>{289, 815} << 0;
        QTest::newRow("module stops answering") << QStringList{"--silent-after", "30"} << QList<int>{} << 3;
    }
    void verify()
    {
        QFETCH(QStringList, moduleOptions);
        QFETCH(QList<int>, changed);
        QFETCH(int, exitCode);
        ImageBytes file = loaded_;
        QByteArray differences;
        for (const int a : changed) {
            const auto at = static_cast<std::size_t>(a);
            file[at] = static_cast<std::uint8_t>(~loaded_[at]);
            if (a > 288) {
                continue;
            }
            differences += QByteArray::fromStdString(voskar::FormatHex(static_cast<std::uint32_t>(a), 4) + ' ' +
                                                     voskar::FormatHex(loaded_[at], 2) + ' ' +
                                                     voskar::FormatHex(file[at], 2) + '\n');
        }
        QVERIFY(WriteConfig(Path("verify.txt"), file));
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt"), "--capacity", "20"} + moduleOptions));

        const CliResult result =
            exitCode == 3 ? RunOnModule({"verify", Path("verify.txt")}) : RunAnsweredOnModule({"verify", Path("verify.txt")});
        QCOMPARE(result.exitCode, exitCode);
        switch (exitCode) {
        case 0:
            QCOMPARE(result.out, QByteArray("Data v modulu jsou shodná\n"));
            break;
        case 1:
            QCOMPARE(result.out, "Data v modulu jsou rozdílná !\n" + differences);
            break;
        default:
            QCOMPARE(result.out, QByteArray());
            QVERIFY2(result.err.contains("Chyba čtení dat !"), result.err.constData());
        }
    }

    // The module keeps what the store wrote and nothing else; address 0 is never written.
    void store_data()
    {
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("all, the default") << QStringList{} << 1 << 815;
        QTest::newRow("peripherals") << QStringList{"--scope", "peripherals"} << 1 << 47;
        QTest::newRow("route 5") << QStringList{"--scope", "route", "5"} << 96 << 107;
        QTest::newRow("route 64") << QStringList{"--scope", "route", "64"} << 804 << 815;
    }
    void store()
    {
        QFETCH(QStringList, scope);
        QFETCH(int, first);
        QFETCH(int, last);
        const ImageBytes stored = PatternImage(2);
        QVERIFY(WriteConfig(Path("store.txt"), stored));
        QVERIFY(StartModule({"--load", Path("module.txt"), "--save", Path("saved.txt")}));

        const CliResult result = RunAnsweredOnModule(QStringList{"store", Path("store.txt")} + scope);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(module_.Stop());

        ImageBytes expected = loaded_;
        std::copy(stored.begin() + first, stored.begin() + last + 1, expected.begin() + first);
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(expected));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // The module keeps what was written before it stopped answering: addresses 1..60, so the
    // range starts at 1 and runs past the peripherals, as it does for the default scope.
    void storeStopsWithTheModule_data()
    {
        QTest::addColumn<QStringList>("scope");
        QTest::newRow("all, the default") << QStringList{};
        QTest::newRow("all") << QStringList{"--scope", "all"};
    }
    void storeStopsWithTheModule()
    {
        QFETCH(QStringList, scope);
        const ImageBytes stored = PatternImage(3);
        QVERIFY(WriteConfig(Path("store.txt"), stored));
        ImageBytes expected = loaded_;
        std::copy(stored.begin() + 1, stored.begin() + 61, expected.begin() + 1);

        // A stall of the machine may end the store before address 61 (see RunAnswered); then
        // once more.
        QByteArray difference;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(StartModule({"--load", Path("module.txt"), "--save", Path("saved.txt"), "--mute-address", "61:3"}));
            const CliResult result = RunOnModule(QStringList{"store", Path("store.txt")} + scope);
            QCOMPARE(result.exitCode, 3);
            QVERIFY2(result.err.contains("Chyba zapisu dat !"), result.err.constData());
            QVERIFY(module_.Stop());
            difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(expected));
            if (difference.isEmpty()) {
                break;
            }
        }
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    void fileErrors_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("errContains");
        QTest::newRow("verify, no such file") << QStringList{"verify", "missing.txt"}
                                              << QByteArray("Chyba otevreni souboru  dat");
        QTest::newRow("store, not a configuration") << QStringList{"store", "junk.txt"}
                                                    << QByteArray("Neznámý format dat !");
        QTest::newRow("read into a missing folder") << QStringList{"read", "no/such/folder/read.txt"}
                                                    << QByteArray("Chyba");
    }
    void fileErrors()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, errContains);
        {
            QFile junk(Path("junk.txt"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("this is no configuration\n*\n");
        }
        for (QString& arg : command) {
            if (arg.endsWith(QLatin1String(".txt"))) {
                arg = Path(arg.toUtf8().constData());
            }
        }
        QVERIFY(StartModule({"--load", Path("module.txt"), "--capacity", "20"}));
        const CliResult result = RunAnsweredOnModule(command);
        QCOMPARE(result.exitCode, 4);
        QVERIFY2(result.err.contains(errContains), result.err.constData());
        QCOMPARE(result.out, QByteArray());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("read without FILE") << QStringList{"read"};
        QTest::newRow("verify with two files") << QStringList{"verify", "a.txt", "b.txt"};
        QTest::newRow("identify with a file") << QStringList{"identify", "a.txt"};
        QTest::newRow("unknown option") << QStringList{"read", "--fast", "a.txt"};
        QTest::newRow("scope on read") << QStringList{"read", "a.txt", "--scope", "all"};
        QTest::newRow("unknown scope") << QStringList{"store", "a.txt", "--scope", "routes"};
        QTest::newRow("route 0") << QStringList{"store", "a.txt", "--scope", "route", "0"};
        QTest::newRow("route 65") << QStringList{"store", "a.txt", "--scope", "route", "65"};
        QTest::newRow("route without number") << QStringList{"store", "a.txt", "--scope", "route"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, command);
        const CliResult result = RunCli(QStringList{"--port", Path("no-tty")} + command);
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains("Usage:"));
    }

    // Without --port, or with COMn, the settings file chooses the device.
    void portFromSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("portOption");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("errContains");
        QTest::newRow("COMserial and its device") << QByteArray("[Options]\nCOMserial=9\n[Ports]\nCOM9=@DEVICE@\n")
                                                  << QStringList{} << 0 << QByteArray();
        QTest::newRow("--port COM9") << QByteArray("[Ports]\nCOM9=@DEVICE@\n") << QStringList{"--port", "COM9"} << 0
                                     << QByteArray();
        QTest::newRow("COM7 has no device") << QByteArray("[Ports]\nCOM7=@DIR@/no-tty\n")
                                            << QStringList{"--port", "COM7"} << 3
                                            << QByteArray("Chyba otevření  COM7  (@DIR@/no-tty");
        QTest::newRow("a missing device") << QByteArray() << QStringList{"--port", "@DIR@/no-tty"} << 3
                                          << QByteArray("Chyba otevření  @DIR@/no-tty  (");
        QTest::newRow("a port in use elsewhere") << QByteArray() << QStringList{"--port", "@DEVICE@", "--hold"} << 3
                                                 << QByteArray("Chyba otevření  @DEVICE@  (");
    }
    void portFromSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, portOption);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, errContains);
        QVERIFY(StartModule({}));
        const auto fill = [this](QByteArray text) {
            return text.replace("@DEVICE@", module_.Device().toUtf8()).replace("@DIR@", dir_->path().toUtf8());
        };
        if (!settings.isNull()) {
            QFile file(Path("voskarCFG.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fill(settings));
        }
        QStringList arguments;
        bool hold = false;
        for (const QString& arg : portOption) {
            if (arg == QLatin1String("--hold")) {
                hold = true;
            } else {
                arguments << QString::fromUtf8(fill(arg.toUtf8()));
            }
        }
        // This test process stands for another program that has the port.
        voskar::QtSerialLine other;
        if (hold) {
            QVERIFY(other.Open(module_.Device().toStdString()));
        }
        const QStringList command = arguments + QStringList{"--tick-ms", IdentifyTickMs, "identify"};
        const CliResult result = exitCode == 3 ? RunCli(command) : RunAnswered(command);
        QCOMPARE(result.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(result.out, QByteArray("V 2.4\nMax.cest:64\n"));
        } else {
            QVERIFY2(result.err.contains(fill(errContains)), result.err.constData());
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;  // a fresh one for every test
    ImageBytes loaded_{};
    VirtualModuleProcess module_;
};

QTEST_GUILESS_MAIN(CliModuleTest)
#include "cli_module_test.moc"
