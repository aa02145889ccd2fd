// voskar-cli's module commands end to end: the real program, the real serial line and the virtual
// module on a pseudo-terminal, with a short tick.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "config_file.h"
#include "forgetful_module.h"
#include "qt_serial_line.h"
#include "throwaway_home.h"
#include "transfer_engine.h"
#include "version.h"
#include "virtual_module_process.h"
#include "vsk_var1.h"

using voskar::ConfigData;
using voskar::ImageBytes;
using voskar::test::ForgetfulModule;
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
    config.SetImage(image);
    return voskar::SaveConfigFile(path.toStdString(), path.toStdString(), config).ok;
}

std::optional<ImageBytes> ReadConfig(const QString& path)
{
    ConfigData config;
    const auto outcome = voskar::LoadConfigFile(path.toStdString(), path.toStdString(), config);
    if (outcome.status != voskar::LoadStatus::Loaded) {
        return std::nullopt;
    }
    return config.ModuleImage();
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

using ByteChanges = QMap<int, int>;  // address -> the byte there

// Every error line starts with the program's name; message is the line's text after it.
QByteArray ErrorLine(const QByteArray& message)
{
    return "voskar-cli: " + message;
}

// The sample configuration, as the virtual module loads it.
QString SamplePath()
{
    return QStringLiteral(VOSKAR_EXAMPLES_DIR "/stanice-zapad.txt");
}

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The addresses of the requests of one kind that the module's --log-requests lines name, in order.
QList<int> LoggedAddresses(const QByteArray& log, const QString& request)
{
    QList<int> addresses;
    const QRegularExpression line(request + QStringLiteral(" adresy 0x([0-9A-F]{4})"));
    for (auto match = line.globalMatch(QString::fromUtf8(log)); match.hasNext();) {
        addresses << match.next().captured(1).toInt(nullptr, 16);
    }
    return addresses;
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

    // Runs voskar-cli with the settings folder and the module history pointed into the test's
    // directory.
    CliResult RunCli(const QStringList& arguments, int timeoutMs = 20000)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(VOSKAR_CLI_PATH), arguments);
        CliResult result;
        if (!cli.waitForFinished(timeoutMs)) {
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
    CliResult RunAnswered(const QStringList& arguments, int timeoutMs = 20000)
    {
        CliResult result = RunCli(arguments, timeoutMs);
        if (result.exitCode == 3) {
            result = RunCli(arguments, timeoutMs);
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

    // At the short tick a reply at the pace of the module's line would come just after the first
    // tick, and every byte would take two: the module answers at once unless a test gives it a
    // line speed, as the tests of reply pacing do (with --fast a reply at once would be taken for
    // another request's).
    bool StartModule(const QStringList& arguments)
    {
        const bool lineSpeed = arguments.contains(QStringLiteral("--line-speed"));
        return module_.Start(lineSpeed ? arguments : QStringList{"--at-once"} + arguments);
    }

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
        QTest::newRow("long form") << QStringList{"--module-version", "0x31", "--suffix", "a", "--capacity", "70"} << 0
                                   << QByteArray("V 3.1a\nMax.cest:70\n") << QByteArray();
        QTest::newRow("old version warns and goes on")
            << QStringList{"--module-version", "0x23", "--capacity", "20"} << 0 << QByteArray("V 2.3\nMax.cest:20\n")
            << ErrorLine(voskar::OldVersionText);
        QTest::newRow("no reply") << QStringList{"--mute", "G"} << 3 << QByteArray()
                                  << ErrorLine("Modul neodpovídá !\n");
        QTest::newRow("no capacity reply")
            << QStringList{"--mute", "M"} << 3 << QByteArray("V 2.4\n") << ErrorLine("Modul neodpovídá !\n");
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
        // The last line says what came, how much, how long it took, from where and to where.
        const QRegularExpression summary(QStringLiteral("\\nNačteno 817 bajtů za \\d+,\\d s: modul na ") +
                                         QRegularExpression::escape(module_.Device() + " → " + Path("read.txt")) +
                                         QStringLiteral("\\n$"));
        QVERIFY2(summary.match(QString::fromUtf8("\n" + result.err)).hasMatch(), result.err.constData());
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
        QVERIFY2(result.err.contains(ErrorLine("Chyba čtení dat !\n")), result.err.constData());
        QCOMPARE(QFile::exists(Path("read.txt")), fileExists);
        if (fileExists) {
            QCOMPARE(FileContent(Path("read.txt")), old);
        }
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), fileExists ? 2 : 1);  // no leftovers
    }

    // The report names what differs in the overview's terms and by setting, then lists the bytes;
    // the module holds the sample and the file differs from it where the table says.
    void verify_data()
    {
        QTest::addColumn<ByteChanges>("changed");  // where the file differs from the module
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        // 20 routes: addresses 0..288 are compared.
        QTest::newRow("equal") << ByteChanges{} << QStringList{} << 0 << QByteArray("Data v modulu jsou shodná\n");
        QTest::newRow("a setting, a byte of no setting, a route")
            << ByteChanges{{0x00, 0x5A}, {0x06, 0x71}, {0x60, 0x96}} << QStringList{} << 1
            << QByteArray(
                   "Data v modulu jsou rozdílná !\n"
                   "Rozdíly (modul → soubor):\n"
                   "přestavník 1, puls: 4 → 7\n"
                   "bajt 0: 00 → 5A\n"
                   "cesta 5: KAM TL 8 → TL 9\n"
                   "Adresa modul soubor\n"
                   "0000 00 5A\n"
                   "0006 41 71\n"
                   "0060 86 96\n");
        // Half-seconds of the relay delay: the editor shows the same delay either way.
        QTest::newRow("a bit that no setting shows, the last compared address")
            << ByteChanges{{0x03, 0x95}, {288, 0x01}} << QStringList{} << 1
            << QByteArray(
                   "Data v modulu jsou rozdílná !\n"
                   "Rozdíly (modul → soubor):\n"
                   "bajt 3: 94 → 95\n"
                   "cesta 21: OD TL?? → TL 1\n"
                   "Adresa modul soubor\n"
                   "0003 94 95\n"
                   "0120 00 01\n");
        QTest::newRow("only a bit that no setting shows") << ByteChanges{{0x03, 0x95}} << QStringList{} << 1
                                                          << QByteArray(
                                                                 "Data v modulu jsou rozdílná !\n"
                                                                 "Rozdíly (modul → soubor):\n"
                                                                 "bajt 3: 94 → 95\n"
                                                                 "Adresa modul soubor\n"
                                                                 "0003 94 95\n");
        QTest::newRow("beyond the capacity is not compared")
            << ByteChanges{{289, 0x11}, {815, 0x22}} << QStringList{} << 0 << QByteArray("Data v modulu jsou shodná\n");
        QTest::newRow("module stops answering")
            << ByteChanges{} << QStringList{"--silent-after", "30"} << 3 << QByteArray();
    }
    void verify()
    {
        QFETCH(ByteChanges, changed);
        QFETCH(QStringList, moduleOptions);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        const auto sample = ReadConfig(SamplePath());
        QVERIFY(sample);
        ImageBytes file = *sample;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            file[static_cast<std::size_t>(it.key())] = static_cast<std::uint8_t>(it.value());
        }
        QVERIFY(WriteConfig(Path("verify.txt"), file));
        QVERIFY(StartModule(QStringList{"--load", SamplePath(), "--capacity", "20"} + moduleOptions));

        const CliResult result = exitCode == 3 ? RunOnModule({"verify", Path("verify.txt")})
                                               : RunAnsweredOnModule({"verify", Path("verify.txt")});
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        if (exitCode == 3) {
            QVERIFY2(result.err.contains(ErrorLine("Chyba čtení dat !\n")), result.err.constData());
        }
    }

    // What the window keeps, the command line keeps too, in the same folder.
    void historyKeepsEachCompletedFlow()
    {
        QVERIFY(StartModule({"--load", Path("module.txt"), "--capacity", "20"}));
        QVERIFY(WriteConfig(Path("store.txt"), PatternImage(2)));
        for (const QStringList& command :
             {QStringList{"read", Path("read.txt")}, QStringList{"verify", Path("store.txt")},
              QStringList{"store", Path("store.txt"), "--scope", "route", "5"},
              QStringList{"store", Path("store.txt"), "--scope", "peripherals", "--verify"}}) {
            const CliResult result = RunAnsweredOnModule(command);
            QVERIFY2(result.exitCode == 0 || result.exitCode == 1, result.err.constData());  // 1: it differs
            QVERIFY2(!result.err.contains("Historie"), result.err.constData());
        }
        const QDir history(Path("data/voskar-cfg/historie"));
        QStringList kinds;
        for (const QString& name : history.entryList(QDir::Files)) {
            kinds << name.mid(18).chopped(4);  // after "YYYY-MM-DD_HHMMSS_", without ".txt"
            if (kinds.last() == QLatin1String("nacteno")) {
                QCOMPARE(FileContent(history.filePath(name)), FileContent(Path("read.txt")));
            }
        }
        kinds.sort();
        QCOMPARE(kinds,
                 (QStringList{"nacteno", "overeno", "overeno-periferie", "ulozeno-cesta5", "ulozeno-periferie"}));
    }

    void historyKeepsNothingOfAFailedFlow()
    {
        QVERIFY(StartModule({"--load", Path("module.txt"), "--silent-after", "50"}));
        QCOMPARE(RunOnModule({"read", Path("read.txt")}).exitCode, 3);
        QCOMPARE(RunOnModule({"verify", Path("module.txt")}).exitCode, 3);
        QVERIFY(QDir(Path("data/voskar-cfg/historie")).entryList(QDir::Files).isEmpty());
    }

    // A history that cannot be written is said once; the command's own result stands.
    void historyThatCannotBeWrittenIsSaidOnce()
    {
        QFile blocker(Path("data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(StartModule({"--load", Path("module.txt"), "--capacity", "20"}));
        const CliResult result =
            RunAnsweredOnModule({"store", Path("module.txt"), "--scope", "peripherals", "--verify"});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(result.err.count("Historie modulu se neukládá: do složky "), qsizetype{1});
    }

    // The module keeps what the store wrote and nothing else; address 0 is never written.
    // The module is asked for its capacity first: a store of everything stays within the routes
    // it has, and names the defined routes that it leaves out.
    void store_data()
    {
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("all, the default") << QStringList{} << 64 << 1 << 815;
        QTest::newRow("peripherals") << QStringList{"--scope", "peripherals"} << 64 << 1 << 47;
        QTest::newRow("peripherals, --scope=") << QStringList{"--scope=peripherals"} << 64 << 1 << 47;
        QTest::newRow("route 5") << QStringList{"--scope", "route", "5"} << 64 << 96 << 107;
        QTest::newRow("route 64") << QStringList{"--scope", "route", "64"} << 64 << 804 << 815;
        QTest::newRow("all, a module of 20 routes") << QStringList{} << 20 << 1 << 288;
        QTest::newRow("route 20 of 20") << QStringList{"--scope", "route", "20"} << 20 << 276 << 287;
    }
    void store()
    {
        QFETCH(QStringList, scope);
        QFETCH(int, capacity);
        QFETCH(int, first);
        QFETCH(int, last);
        const ImageBytes stored = PatternImage(2);
        QVERIFY(WriteConfig(Path("store.txt"), stored));
        QVERIFY(StartModule(
            {"--load", Path("module.txt"), "--save", Path("saved.txt"), "--capacity", QString::number(capacity)}));

        const CliResult result = RunAnsweredOnModule(QStringList{"store", Path("store.txt")} + scope);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(module_.Stop());
        // The store of everything reaches one address past the last route slot.
        const int bytes = scope.isEmpty() ? 12 * capacity + 48 : last - first + 1;
        const QRegularExpression summary(
            QStringLiteral("\\nUloženo %1 bajtů za \\d+,\\d s: ").arg(bytes) +
            QRegularExpression::escape(Path("store.txt") + " → modul na " + module_.Device()) + QStringLiteral("\\n$"));
        QVERIFY2(summary.match(QString::fromUtf8("\n" + result.err)).hasMatch(), result.err.constData());
        // Every route slot of the pattern is defined: those past the module's routes are named.
        if (capacity < voskar::RouteCount && scope.isEmpty()) {
            QVERIFY2(result.err.contains(ErrorLine("Modul má 20 cest; neuloží se cesty 21, 22, ")),
                     result.err.constData());
        } else {
            QVERIFY2(!result.err.contains("voskar-cli:"), result.err.constData());
        }

        ImageBytes expected = loaded_;
        std::copy(stored.begin() + first, stored.begin() + last + 1, expected.begin() + first);
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(expected));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // After the store the stored range is read back and compared with what was sent; the report
    // reads "module → file" as verify's does. A failed store reads nothing back.
    void storeVerify_data()
    {
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<QStringList>("moduleOptions");  // empty: the module that forgets a byte
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("all kept") << QStringList{} << QStringList{"--load=@MODULE@"} << 0
                                  << QByteArray("Data v modulu jsou shodná\n") << QByteArray();
        QTest::newRow("route 5, a byte not kept") << QStringList{"--scope", "route", "5"} << QStringList{} << 1
                                                  << QByteArray(
                                                         "Data v modulu jsou rozdílná !\n"
                                                         "Rozdíly (modul → soubor):\n"
                                                         "cesta 5: KAM TL 9 → TL 8\n"
                                                         "Adresa modul soubor\n"
                                                         "0060 96 86\n")
                                                  << QByteArray();
        QTest::newRow("the read-back fails") << QStringList{"--scope", "peripherals"} << QStringList{"--wrong", "R"}
                                             << 3 << QByteArray() << ErrorLine("Chyba čtení dat !\n");
        QTest::newRow("the store fails") << QStringList{"--scope", "peripherals"} << QStringList{"--mute", "W"} << 3
                                         << QByteArray() << ErrorLine("Chyba zapisu dat !\n");
    }
    void storeVerify()
    {
        QFETCH(QStringList, scope);
        QFETCH(QStringList, moduleOptions);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        ForgetfulModule forgetful(0x60, 0x96);
        QString device;
        if (moduleOptions.isEmpty()) {
            QVERIFY(forgetful.Start());
            device = QString::fromStdString(forgetful.Device());
        } else {
            moduleOptions.replaceInStrings(QStringLiteral("@MODULE@"), Path("module.txt"));
            QVERIFY(StartModule(moduleOptions));
            device = module_.Device();
        }
        // Where the flow must fail, its text tells which part failed first: at the real tick a busy
        // machine cannot make the store itself miss a reply (which the store would then try to
        // prove by reading). A missed reply elsewhere costs a second reading of the rest of the
        // range, hence the longer wait.
        const QStringList command =
            QStringList{"store", SamplePath()} + scope +
            QStringList{"--verify", "--port", device, "--tick-ms", exitCode == 3 ? IdentifyTickMs : TickMs};
        const CliResult result = exitCode == 3 ? RunCli(command) : RunAnswered(command, 60000);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        if (err.isEmpty()) {
            QVERIFY2(!result.err.contains("voskar-cli:"), result.err.constData());
        } else {
            QVERIFY2(result.err.contains(err), result.err.constData());
            QVERIFY2(result.err.count("voskar-cli:") == 1, result.err.constData());
        }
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
            QVERIFY2(result.err.contains(ErrorLine("Chyba zapisu dat !\n")), result.err.constData());
            QVERIFY(module_.Stop());
            difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(expected));
            if (difference.isEmpty()) {
                break;
            }
        }
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // Only the addresses where FILE differs from BASE, which the module holds, are written, in
    // ascending order; --verify reads back exactly those. A BASE that cannot be loaded, or no
    // difference, sends nothing at all.
    void storeChangesFrom_data()
    {
        QTest::addColumn<QString>("base");         // "module", "old" (the K2.0 sample), or a file that fails
        QTest::addColumn<ByteChanges>("changed");  // where FILE differs from what the module holds
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errContains");
        QTest::addColumn<QStringList>("extra");  // more options of the store
        const ByteChanges route5{{0x6B, 0x11}, {0x60, 0x22}, {0x63, 0x33}};
        QTest::newRow("one route") << "module" << route5 << false << 0 << QByteArray() << QByteArray() << QStringList{};
        QTest::newRow("a peripheral byte and address 0, read back")
            << "module" << ByteChanges{{0x00, 0x44}, {0x06, 0x55}} << true << 0
            << QByteArray("Data v modulu jsou shodná\n") << QByteArray() << QStringList{};
        QTest::newRow("nothing differs") << "module" << ByteChanges{} << true << 0
                                         << QByteArray("Modul již obsahuje tuto konfiguraci\n") << QByteArray()
                                         << QStringList{};
        QTest::newRow("an old-version BASE is converted") << "old" << ByteChanges{{0x3B, 0x66}, {0x300, 0x77}} << false
                                                          << 0 << QByteArray() << QByteArray() << QStringList{};
        QTest::newRow("BASE missing") << "missing.txt" << route5 << false << 4 << QByteArray()
                                      << ErrorLine("Chyba otevreni souboru  dat") << QStringList{};
        QTest::newRow("BASE no configuration")
            << "junk.txt" << route5 << false << 4 << QByteArray() << ErrorLine("Neznámý format dat !") << QStringList{};
        // A BASE that lacks addresses would keep them from the store: refused as a FILE would be.
        QTest::newRow("BASE cut short") << "cut.txt" << route5 << true << 4 << QByteArray()
                                        << ErrorLine("Soubor nepoužit; s --force se použije tak, jak byl načten\n")
                                        << QStringList{};
        // A history file of a partial store or verify holds the tool's bytes outside its scope.
        const auto partial = [](const QByteArray& name) {
            return name + ": Soubor z historie uložení nebo ověření části modulu: mimo ni nemusí odpovídat modulu\n" +
                   ErrorLine("Soubor nepoužit; s --force se použije tak, jak byl načten\n");
        };
        QTest::newRow("BASE of a partial store")
            << "2024-05-03_140509_ulozeno-cesta5.txt" << route5 << false << 4 << QByteArray()
            << partial("2024-05-03_140509_ulozeno-cesta5.txt") << QStringList{};
        QTest::newRow("BASE of a partial verify")
            << "2024-05-03_140509_overeno-zmeny_2.txt" << route5 << false << 4 << QByteArray()
            << partial("2024-05-03_140509_overeno-zmeny_2.txt") << QStringList{};
        QTest::newRow("BASE of a partial verify, --force")
            << "2024-05-03_140509_overeno-periferie.txt" << route5 << false << 0 << QByteArray()
            << QByteArray(
                   "2024-05-03_140509_overeno-periferie.txt: Soubor z historie uložení nebo ověření části modulu")
            << QStringList{"--force"};
    }
    void storeChangesFrom()
    {
        QFETCH(QString, base);
        QFETCH(ByteChanges, changed);
        QFETCH(bool, verify);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errContains);
        QFETCH(QStringList, extra);
        {
            QFile junk(Path("junk.txt"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("this is no configuration\n*\n");
        }
        // What the module holds, also as a history file's copy and cut short.
        for (const char* copy : {"2024-05-03_140509_ulozeno-cesta5.txt", "2024-05-03_140509_overeno-zmeny_2.txt",
                                 "2024-05-03_140509_overeno-periferie.txt"}) {
            QVERIFY(QFile::copy(Path("module.txt"), Path(copy)));
        }
        {
            QFile cut(Path("cut.txt"));
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(FileContent(Path("module.txt")).left(4000));
        }
        // What the module holds, and the file to store: that with the table's bytes changed.
        const QString held = base == QLatin1String("old") ? QStringLiteral(VOSKAR_EXAMPLES_DIR "/stanice-zapad-k20.txt")
                                                          : Path("module.txt");
        const auto heldImage = ReadConfig(held);
        QVERIFY(heldImage);
        ImageBytes file = *heldImage;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            file[static_cast<std::size_t>(it.key())] = static_cast<std::uint8_t>(it.value());
        }
        QVERIFY(WriteConfig(Path("new.txt"), file));
        const QString basePath =
            base == QLatin1String("module") || base == QLatin1String("old") ? held : Path(base.toUtf8());
        QVERIFY(StartModule({"--load", held, "--save", Path("saved.txt"), "--log-requests"}));

        QStringList command{"store", Path("new.txt"), "--changes-from", basePath};
        if (verify) {
            command << "--verify";
        }
        command << extra;
        const CliResult result = exitCode == 0 ? RunAnsweredOnModule(command) : RunOnModule(command);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        if (errContains.isEmpty()) {
            QVERIFY2(!result.err.contains("voskar-cli:"), result.err.constData());
        } else {
            QVERIFY2(result.err.contains(errContains), result.err.constData());
        }
        QVERIFY(module_.Stop());
        const QByteArray log = module_.Stderr();

        QList<int> written = changed.keys();  // ascending
        written.removeAll(0);
        if (exitCode != 0) {
            written.clear();
        }
        QCOMPARE(LoggedAddresses(log, QStringLiteral("zápis")), written);
        QCOMPARE(LoggedAddresses(log, QStringLiteral("čtení")), verify ? written : QList<int>{});
        if (written.isEmpty()) {
            QVERIFY2(!log.contains("počet cest") && !log.contains("identifikace"), log.constData());
        }
        ImageBytes expected = ConfigPart(*heldImage);
        for (const int address : written) {
            expected[static_cast<std::size_t>(address)] = file[static_cast<std::size_t>(address)];
        }
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), expected);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // A module older than the tool takes a configuration in another layout: after its version
    // warning nothing is written, whatever the scope, and the store fails.
    void storeIntoAnOlderModule_data()
    {
        QTest::addColumn<QStringList>("store");
        QTest::newRow("all") << QStringList{};
        QTest::newRow("route 5, read back") << QStringList{"--scope", "route", "5", "--verify"};
        QTest::newRow("changes, read back") << QStringList{"--changes-from", "@MODULE@", "--verify"};
    }
    void storeIntoAnOlderModule()
    {
        QFETCH(QStringList, store);
        store.replaceInStrings(QStringLiteral("@MODULE@"), Path("module.txt"));
        QVERIFY(WriteConfig(Path("store.txt"), PatternImage(2)));
        QVERIFY(StartModule(
            {"--load", Path("module.txt"), "--save", Path("saved.txt"), "--module-version", "0x20", "--log-requests"}));
        const CliResult result = RunOnModule(QStringList{"store", Path("store.txt")} + store);
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(
            result.err.contains(ErrorLine(voskar::OldVersionText) + "\n" + ErrorLine("Do modulu se nic neuložilo\n")),
            result.err.constData());
        QVERIFY(module_.Stop());
        QCOMPARE(LoggedAddresses(module_.Stderr(), QStringLiteral("zápis")), QList<int>{});
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), loaded_);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // A store of changes that differ only in routes the module has no slot for sends nothing and
    // succeeds: the module holds all of the file that it can take.
    void storeOfChangesBeyondTheCapacity_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::newRow("5 routes") << 5;
        QTest::newRow("20 routes") << 20;
    }
    void storeOfChangesBeyondTheCapacity()
    {
        QFETCH(int, capacity);
        ImageBytes changed = loaded_;
        changed[static_cast<std::size_t>(voskar::RouteSlotAddress(30) + 2)] ^= 0x5A;
        QVERIFY(WriteConfig(Path("new.txt"), changed));
        QVERIFY(StartModule({"--load", Path("module.txt"), "--save", Path("saved.txt"), "--capacity",
                             QString::number(capacity), "--log-requests"}));
        const CliResult result =
            RunAnsweredOnModule({"store", Path("new.txt"), "--changes-from", Path("module.txt"), "--verify"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray("Modul již obsahuje vše, co z této konfigurace pojme\n"));
        QCOMPARE(result.err, ErrorLine("Modul má " + QByteArray::number(capacity) + " cest; neuloží se cesta 30\n"));
        QVERIFY(module_.Stop());
        QCOMPARE(LoggedAddresses(module_.Stderr(), QStringLiteral("zápis")), QList<int>{});
    }

    // Replies carry no address: a reply to an earlier send that comes after the resend's own
    // never counts for the next address, at the tick and with reply pacing. The late reply of
    // the read comes about when the next request has gone out, before that request's reply.
    void readStaysExactThroughALateReply_data()
    {
        QTest::addColumn<QStringList>("pacing");
        QTest::newRow("at the tick") << QStringList{};
        QTest::newRow("reply-paced") << QStringList{"--fast"};
    }
    void readStaysExactThroughALateReply()
    {
        QFETCH(QStringList, pacing);
        // Request 102 is the read of 0x64 (the capacity request is the first).
        const QStringList pace = pacing.isEmpty() ? QStringList{} : QStringList{"--line-speed", "9600"};
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt"), "--capacity", "20", "--delay-ms", "2",
                                        "--late-at", "102", "--late-ms", "49"} +
                            pace));
        const CliResult result = RunAnsweredOnModule(pacing + QStringList{"read", Path("read.txt")});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        ImageBytes expected = loaded_;
        std::fill(expected.begin() + 48 + 12 * 20 + 1, expected.end(), std::uint8_t{0});
        const QByteArray difference = Difference(ReadConfig(Path("read.txt")), expected);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // A late acknowledgement must not stand for the next write, nor for the read-back's first
    // byte; the module keeps exactly the route, and the read-back finds it equal.
    void storeStaysExactThroughLateAcknowledgements_data()
    {
        QTest::addColumn<QStringList>("pacing");
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<int>("route");
        // Requests 1 and 2 ask the capacity; request 7 is the write of 0x64.
        const QStringList lateAt7{"--delay-ms", "20", "--late-at", "7", "--late-ms", "490"};
        QTest::newRow("one late, at the tick") << QStringList{} << lateAt7 << 5;
        QTest::newRow("one late, reply-paced") << QStringList{"--fast"} << lateAt7 << 5;
    }
    void storeStaysExactThroughLateAcknowledgements()
    {
        QFETCH(QStringList, pacing);
        QFETCH(QStringList, moduleOptions);
        QFETCH(int, route);
        const ImageBytes stored = PatternImage(4);
        QVERIFY(WriteConfig(Path("store.txt"), stored));
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt"), "--save", Path("saved.txt")} + moduleOptions));

        const CliResult result =
            RunAnswered(pacing + QStringList{"--port", module_.Device(), "store", Path("store.txt"), "--scope", "route",
                                             QString::number(route), "--verify"});
        QVERIFY2(result.exitCode == 0, (result.err + result.out).constData());
        QCOMPARE(result.out, QByteArray("Data v modulu jsou shodná\n"));
        QVERIFY(module_.Stop());
        const int first = 48 + 12 * (route - 1);
        ImageBytes expected = loaded_;
        std::copy(stored.begin() + first, stored.begin() + first + 12, expected.begin() + first);
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(expected));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // A reply sent twice or long after its request, at the line's pace with --fast: the tool reads
    // again what it may have taken wrongly, and the file read, or the module stored, is exact.
    void fastTransfersProveDoubledAndLateReplies_data()
    {
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<QString>("command");
        // A read's first request asks the capacity, and its 250th reads 0xF8, late in the range so
        // that a proof of the rest is short; a store's first two ask the module's version and
        // capacity, and its third writes 0x60, the first byte of route 5.
        QTest::newRow("read, a reply twice") << QStringList{"--double-at", "250"} << "read";
        QTest::newRow("read, a reply 1200 ms late") << QStringList{"--late-at", "250", "--late-ms", "1200"} << "read";
        QTest::newRow("store, an acknowledgement twice") << QStringList{"--double-at", "5"} << "store";
        // The copy comes right behind its reply, so it is taken for the next request sooner than the
        // line could have brought that request's reply; the replies are in step again after a
        // request that never reaches the module (the read of 0xFC, the write of 0x65).
        QTest::newRow("read, a reply twice, then a request that never arrives")
            << QStringList{"--double-at", "250", "--mute-address", "0xFC:1"} << "read";
        QTest::newRow("store, an acknowledgement twice, then a write that never arrives")
            << QStringList{"--double-at", "5", "--mute-address", "101:1"} << "store";
        QTest::newRow("store, a late acknowledgement and a write that never arrives")
            << QStringList{"--late-at", "3", "--late-ms", "1750", "--mute-address", "101:1"} << "store";
    }
    void fastTransfersProveDoubledAndLateReplies()
    {
        QFETCH(QStringList, moduleOptions);
        QFETCH(QString, command);
        const ImageBytes stored = PatternImage(6);
        QVERIFY(WriteConfig(Path("store.txt"), stored));
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt"), "--save", Path("saved.txt"), "--capacity", "20",
                                        "--line-speed", "9600"} +
                            moduleOptions));
        const QStringList port{"--fast", "--port", module_.Device()};
        ImageBytes module = loaded_;
        if (command == QLatin1String("read")) {
            const CliResult result = RunAnswered(port + QStringList{"read", Path("read.txt")});
            QVERIFY2(result.exitCode == 0, result.err.constData());
            std::fill(module.begin() + 48 + 12 * 20 + 1, module.end(), std::uint8_t{0});
            const QByteArray difference = Difference(ReadConfig(Path("read.txt")), module);
            QVERIFY2(difference.isEmpty(), difference.constData());
            return;
        }
        const CliResult result = RunAnswered(port + QStringList{"store", Path("store.txt"), "--scope", "route", "5"});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(module_.Stop());
        std::copy(stored.begin() + 96, stored.begin() + 108, module.begin() + 96);
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(module));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // --fast at the real tick against a module at the line's pace: the same results as without.
    void fastTransfersAreExact_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("read") << "read";
        QTest::newRow("verify") << "verify";
        QTest::newRow("store --verify") << "store";
    }
    void fastTransfersAreExact()
    {
        QFETCH(QString, command);
        const ImageBytes stored = PatternImage(5);
        QVERIFY(WriteConfig(Path("store.txt"), stored));
        QVERIFY(StartModule({"--load", Path("module.txt"), "--save", Path("saved.txt"), "--capacity", "20",
                             "--line-speed", "9600", "--log-requests"}));
        const QStringList port{"--fast", "--port", module_.Device()};
        ImageBytes expected = loaded_;
        std::fill(expected.begin() + 48 + 12 * 20 + 1, expected.end(), std::uint8_t{0});
        const auto range = [](int first, int last) {
            QList<int> addresses;
            for (int a = first; a <= last; ++a) {
                addresses << a;
            }
            return addresses;
        };
        // No reply of a real line comes sooner than the line allows: nothing is read twice.
        QList<int> reads = range(0, 48 + 12 * 20);
        QList<int> writes;
        if (command == QLatin1String("read")) {
            const CliResult result = RunAnswered(port + QStringList{"read", Path("read.txt")});
            QVERIFY2(result.exitCode == 0, result.err.constData());
            const QByteArray difference = Difference(ReadConfig(Path("read.txt")), expected);
            QVERIFY2(difference.isEmpty(), difference.constData());
        } else if (command == QLatin1String("verify")) {
            QVERIFY(WriteConfig(Path("verify.txt"), expected));
            const CliResult result = RunAnswered(port + QStringList{"verify", Path("verify.txt")});
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.out, QByteArray("Data v modulu jsou shodná\n"));
        } else {
            const CliResult result =
                RunAnswered(port + QStringList{"store", Path("store.txt"), "--scope", "peripherals", "--verify"});
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.out, QByteArray("Data v modulu jsou shodná\n"));
            reads = writes = range(1, 47);
        }
        QVERIFY(module_.Stop());
        const QByteArray log = module_.Stderr();
        QCOMPARE(LoggedAddresses(log, QStringLiteral("čtení")), reads);
        QCOMPARE(LoggedAddresses(log, QStringLiteral("zápis")), writes);
        if (command == QLatin1String("store")) {
            ImageBytes module = loaded_;
            std::copy(stored.begin() + 1, stored.begin() + 48, module.begin() + 1);
            const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(module));
            QVERIFY2(difference.isEmpty(), difference.constData());
        }
    }

    // A module that stops answering during a paced transfer: the written error and exit status 3,
    // after the written three sends.
    void fastTransferStopsWithTheModule_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("read") << QStringList{"read", "read.txt"} << ErrorLine("Chyba čtení dat !\n");
        QTest::newRow("store") << QStringList{"store", "module.txt"} << ErrorLine("Chyba zapisu dat !\n");
    }
    void fastTransferStopsWithTheModule()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, error);
        for (QString& arg : command) {
            if (arg.endsWith(QLatin1String(".txt"))) {
                arg = Path(arg.toUtf8().constData());
            }
        }
        QVERIFY(StartModule({"--load", Path("module.txt"), "--line-speed", "9600", "--silent-after", "50"}));
        const CliResult result = RunCli(QStringList{"--fast", "--port", module_.Device()} + command);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(error), result.err.constData());
        QVERIFY(!QFile::exists(Path("read.txt")));
    }

    // Nothing is written when the module does not say how many routes it has, or has no slot for
    // the route asked for.
    void storeRefusedByTheModule_data()
    {
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("route 21 of 20") << QStringList{"--capacity", "20"} << QStringList{"--scope", "route", "21"}
                                        << ErrorLine("Cesta č. 21 neexistuje, modul má 20 cest !\n");
        QTest::newRow("no identify reply")
            << QStringList{"--mute", "G"} << QStringList{} << ErrorLine("Modul neodpovídá !\n");
        QTest::newRow("no capacity reply")
            << QStringList{"--mute", "M"} << QStringList{} << ErrorLine("Modul neodpovídá !\n");
        // Its late replies to one question are never taken for the next one's.
        QTest::newRow("every reply 450 ms late")
            << QStringList{"--delay-ms", "450"} << QStringList{} << ErrorLine("Modul neodpovídá !\n");
    }
    void storeRefusedByTheModule()
    {
        QFETCH(QStringList, moduleOptions);
        QFETCH(QStringList, scope);
        QFETCH(QByteArray, err);
        QVERIFY(WriteConfig(Path("store.txt"), PatternImage(2)));
        QVERIFY(StartModule(QStringList{"--load", Path("module.txt"), "--save", Path("saved.txt")} + moduleOptions));
        const CliResult result = RunOnModule(QStringList{"store", Path("store.txt")} + scope);
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.err, err);
        QVERIFY(module_.Stop());
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), loaded_);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // A file cut short would zero the rest of the module: refused, unless --force says to store
    // it as it loaded. The module is not even asked.
    void storeOfAFileCutShort_data()
    {
        QTest::addColumn<bool>("force");
        QTest::newRow("refused") << false;
        QTest::newRow("--force") << true;
    }
    void storeOfAFileCutShort()
    {
        QFETCH(bool, force);
        QVERIFY(WriteConfig(Path("whole.txt"), PatternImage(2)));
        QFile cut(Path("cut.txt"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(FileContent(Path("whole.txt")).left(4000));
        cut.close();
        QVERIFY(StartModule({"--load", Path("module.txt"), "--save", Path("saved.txt"), "-v"}));
        const CliResult result = RunAnsweredOnModule(QStringList{"store", Path("cut.txt")} +
                                                     (force ? QStringList{"--force"} : QStringList{}));
        const QByteArray warning = ErrorLine(
            Path("cut.txt").toUtf8() + ": Soubor načten s výhradami: chybí 377 z 816 adres; řádek mimo formát: 445\n");
        QCOMPARE(result.exitCode, force ? 0 : 4);
        QVERIFY2(result.err.startsWith(warning), result.err.constData());
        QVERIFY(module_.Stop());
        const QByteArray log = module_.Stderr();
        ConfigData asLoaded;
        voskar::LoadConfigFile(Path("cut.txt").toStdString(), "cut.txt", asLoaded);
        ImageBytes expected = loaded_;
        if (force) {
            std::copy(asLoaded.ModuleImage().begin() + 1, asLoaded.ModuleImage().begin() + voskar::ConfigSize,
                      expected.begin() + 1);
        } else {
            QVERIFY2(!log.contains("<-"), log.constData());
        }
        const QByteArray difference = Difference(ReadConfig(Path("saved.txt")), ConfigPart(expected));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }

    // A read takes 82 seconds at the real tick: a file that cannot be written is found before the
    // first request, and an old file stays as it was.
    void readIntoAFileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a missing folder") << QStringLiteral("no/such/folder/read.txt");
        QTest::newRow("a file in the way of the folder") << QStringLiteral("module.txt/read.txt");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a read-only file") << QStringLiteral("readonly.txt");
    }
    void readIntoAFileThatCannotBeWritten()
    {
        QFETCH(QString, target);
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
        QFile readOnly(Path("readonly.txt"));
        QVERIFY(readOnly.open(QIODevice::WriteOnly));
        readOnly.write("an older file\n");
        readOnly.close();
        QVERIFY(readOnly.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(StartModule({"--load", Path("module.txt"), "-v"}));
        const CliResult result = RunOnModule({"read", Path(target.toUtf8().constData())});
        QCOMPARE(result.exitCode, 4);
        QCOMPARE(result.err,
                 ErrorLine("Chyba zápisu souboru dat: " + Path(target.toUtf8().constData()).toUtf8() + "\n"));
        QVERIFY(module_.Stop());
        const QByteArray log = module_.Stderr();
        QVERIFY2(!log.contains("<-"), log.constData());
        QCOMPARE(FileContent(Path("readonly.txt")), QByteArray("an older file\n"));
    }

    void fileErrors_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("errContains");
        QTest::newRow("verify, no such file")
            << QStringList{"verify", "missing.txt"} << ErrorLine("Chyba otevreni souboru  dat");
        QTest::newRow("store, not a configuration")
            << QStringList{"store", "junk.txt"} << ErrorLine("Neznámý format dat !");
        QTest::newRow("read into a missing folder")
            << QStringList{"read", "no/such/folder/read.txt"} << ErrorLine("Chyba");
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
        QTest::newRow("unknown option") << QStringList{"read", "--quick", "a.txt"};
        QTest::newRow("scope on read") << QStringList{"read", "a.txt", "--scope", "all"};
        QTest::newRow("unknown scope") << QStringList{"store", "a.txt", "--scope", "routes"};
        QTest::newRow("route 0") << QStringList{"store", "a.txt", "--scope", "route", "0"};
        QTest::newRow("route 65") << QStringList{"store", "a.txt", "--scope", "route", "65"};
        QTest::newRow("route without number") << QStringList{"store", "a.txt", "--scope", "route"};
        QTest::newRow("--verify on verify") << QStringList{"verify", "a.txt", "--verify"};
        QTest::newRow("--changes-from without BASE") << QStringList{"store", "a.txt", "--changes-from"};
        QTest::newRow("--changes-from with a scope")
            << QStringList{"store", "a.txt", "--changes-from", "b.txt", "--scope", "all"};
        QTest::newRow("--changes-from on read") << QStringList{"read", "a.txt", "--changes-from", "b.txt"};
        QTest::newRow("--port without a device") << QStringList{"identify", "--port"};
        QTest::newRow("--port= without a device") << QStringList{"identify", "--port="};
        QTest::newRow("--tick-ms=0") << QStringList{"--tick-ms=0", "identify"};
        QTest::newRow("no command") << QStringList{"--tick-ms", "100"};
        QTest::newRow("an option for the command") << QStringList{"--quick", "identify"};
        QTest::newRow("unknown command") << QStringList{"erase"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, command);
        const CliResult result = RunCli(QStringList{"--port", Path("no-tty")} + command);
        QCOMPARE(result.exitCode, 2);
        // One line that says what was wrong, then where help is.
        QVERIFY2(result.err.startsWith("voskar-cli: "), result.err.constData());
        QVERIFY2(result.err.endsWith("\nTry 'voskar-cli --help'.\n"), result.err.constData());
        QCOMPARE(result.err.count('\n'), 2);
        QCOMPARE(result.out, QByteArray());
    }

    // Without --port, or with COMn, the settings file chooses the device.
    void portFromSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("portOption");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("errContains");
        QTest::newRow("COMserial and its device")
            << QByteArray("[Options]\nCOMserial=9\n[Ports]\nCOM9=@DEVICE@\n") << QStringList{} << 0 << QByteArray();
        QTest::newRow("--port COM9") << QByteArray("[Ports]\nCOM9=@DEVICE@\n") << QStringList{"--port", "COM9"} << 0
                                     << QByteArray();
        QTest::newRow("COM7 has no device")
            << QByteArray("[Ports]\nCOM7=@DIR@/no-tty\n") << QStringList{"--port", "COM7"} << 3
            << ErrorLine("Chyba otevření  COM7  (@DIR@/no-tty: ");
        QTest::newRow("--port=COM7") << QByteArray("[Ports]\nCOM7=@DIR@/no-tty\n") << QStringList{"--port=COM7"} << 3
                                     << ErrorLine("Chyba otevření  COM7  (@DIR@/no-tty: ");
        QTest::newRow("a missing device") << QByteArray() << QStringList{"--port", "@DIR@/no-tty"} << 3
                                          << ErrorLine("Chyba otevření  @DIR@/no-tty  (");
        QTest::newRow("a port in use elsewhere") << QByteArray() << QStringList{"--port", "@DEVICE@", "--hold"} << 3
                                                 << ErrorLine("Chyba otevření  @DEVICE@  (");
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
            QVERIFY(other.Open(module_.Device()));
        }
        const QStringList command = arguments + QStringList{"--tick-ms", IdentifyTickMs, "identify"};
        const CliResult result = exitCode == 3 ? RunCli(command) : RunAnswered(command);
        QCOMPARE(result.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(result.out, QByteArray("V 2.4\nMax.cest:64\n"));
        } else {
            QVERIFY2(result.err.startsWith(fill(errContains)), result.err.constData());
        }
    }

    // The program's options may come before or after the command, their values after a blank or
    // after '='.
    void optionForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--port=DEV --tick-ms=N") << QStringList{"--port=@DEVICE@", "--tick-ms=100", "identify"};
        QTest::newRow("after the command") << QStringList{"identify", "--port", "@DEVICE@", "--tick-ms", "100"};
        QTest::newRow("both sides, both forms") << QStringList{"--tick-ms", "100", "identify", "--port=@DEVICE@"};
    }
    void optionForms()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(StartModule({}));
        arguments.replaceInStrings(QStringLiteral("@DEVICE@"), module_.Device());
        const CliResult result = RunAnswered(arguments);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray("V 2.4\nMax.cest:64\n"));
    }

    void programVersions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errContains");
        const QByteArray version(voskar::ProgramVersion.data(), static_cast<qsizetype>(voskar::ProgramVersion.size()));
        QTest::newRow("voskar-cli") << QStringLiteral(VOSKAR_CLI_PATH) << QStringList{"--version"} << 0
                                    << "voskar-cli " + version + "\n"
                                    << QByteArray();
        QTest::newRow("voskar-cli, after a command")
            << QStringLiteral(VOSKAR_CLI_PATH) << QStringList{"identify", "--version"} << 0
            << "voskar-cli " + version + "\n"
            << QByteArray();
        QTest::newRow("voskar-virtual-module") << QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH) << QStringList{"--version"}
                                               << 0 << "voskar-virtual-module " + version + "\n"
                                               << QByteArray();
        // The identify reply's version byte was --version BYTE once; a script that still says so is
        // told, not answered with a version where it waits for the device.
        QTest::newRow("voskar-virtual-module --version BYTE")
            << QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH) << QStringList{"--version", "0x23"} << 2 << QByteArray()
            << QByteArray(
                   "voskar-virtual-module: --version takes no value; the version byte of the identify reply "
                   "is --module-version BYTE");
    }
    void programVersions()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errContains);
        QProcess process;
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(process.readAllStandardOutput(), out);
        const QByteArray err = process.readAllStandardError();
        if (errContains.isEmpty()) {
            QCOMPARE(err, QByteArray());
        } else {
            QVERIFY2(err.startsWith(errContains), err.constData());
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;  // a fresh one for every test
    ImageBytes loaded_{};
    VirtualModuleProcess module_;
};

VOSKAR_QTEST_GUILESS_MAIN(CliModuleTest)
#include "cli_module_test.moc"
