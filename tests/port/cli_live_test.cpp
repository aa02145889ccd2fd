// voskar-cli's live commands end to end: switch, relays and signal as the module receives them,
// and monitor following inputs that change through the module's standard input.

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "live_module_process.h"
#include "throwaway_home.h"

using voskar::test::LiveModuleProcess;

namespace {

// Every command that talks to the module is given this 10 ms tick through --tick-ms.
const QString TickMs = QStringLiteral("10");

}  // namespace

// Runs voskar-cli as a separate process against a LiveModuleProcess and checks its exit status,
// its output and what the module received or logged.
class CliLiveTest : public QObject {
    Q_OBJECT

private:
    // dir_ is made in init, so this may only be called once a test has started.
    QString Path(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }

    void StartCli(QProcess& cli, const QStringList& arguments)
    {
        // The CLI gets its configuration folder in the test's temporary folder, where no
        // voskarCFG.ini is ever written.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
        cli.setProcessEnvironment(env);
        // start does not wait; callers read through NextLine and finish through ExitCode.
        cli.start(QStringLiteral(VOSKAR_CLI_PATH), arguments);
    }

    QStringList OnModule(const QStringList& command) const
    {
        // --port and --tick-ms are placed before the command, so every live command runs on the
        // module's device at the short tick.
        return QStringList{"--port", module_.Device(), "--tick-ms", TickMs} + command;
    }

    // Waits for the next line of the monitor's output; empty when none came in time.
    static QByteArray NextLine(QProcess& cli, int ms = 5000)
    {
        // canReadLine is false while only part of a line has arrived, so the loop keeps waiting
        // until a whole line is in. Each wait gets the full ms again.
        while (!cli.canReadLine()) {
            if (!cli.waitForReadyRead(ms)) {
                // On a timeout the empty result never equals an expected line, so the comparison
                // fails instead of hanging.
                return {};
            }
        }
        return cli.readLine();
    }

    static int ExitCode(QProcess& cli)
    {
        // A process that is still running after 20 s is killed, and -1 is returned, a value no
        // test expects.
        if (!cli.waitForFinished(20000)) {
            cli.kill();
            cli.waitForFinished();
            return -1;
        }
        // A process ended by a signal also gives -1, so a monitor killed by SIGINT cannot pass for
        // one that exited with status 0.
        return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    }

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous folder, so each test function and each data
        // row starts with an empty one.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // The module is killed even when a test failed halfway, so the next test can start its own.
    void cleanup() { module_.Kill(); }

    // Exactly one message each, as the test window's Set button sends it.
    void commandBytes_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("point 3 diverging")
            << QStringList{"switch", "3", "diverging"} << QByteArray("40 54 02 02 01 01 2A");
        QTest::newRow("point 1 straight")
            << QStringList{"switch", "1", "straight"} << QByteArray("40 54 00 01 01 01 2A");
        QTest::newRow("point 8 diverging")
            << QStringList{"switch", "8", "diverging"} << QByteArray("40 54 07 02 01 01 2A");
        QTest::newRow("relays R1,R5,R16") << QStringList{"relays", "R1,R5,R16"} << QByteArray("40 45 11 80 01 01 2A");
        // Lowercase relay names are accepted, and a data byte equal to the closing 2A still goes
        // through as data.
        QTest::newRow("relays, a '*' byte") << QStringList{"relays", "r2,r4,R6"} << QByteArray("40 45 2A 00 01 01 2A");
        QTest::newRow("no relay") << QStringList{"relays", "none"} << QByteArray("40 45 00 00 01 01 2A");
        QTest::newRow("signal 15 code 8") << QStringList{"signal", "15", "8"} << QByteArray("40 4E 0F 08 01 01 2A");
        QTest::newRow("signal 1 code 0") << QStringList{"signal", "1", "0"} << QByteArray("40 4E 01 00 01 01 2A");
    }
    void commandBytes()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, bytes);
        // With --record the module writes each message it receives to record.txt, one line per
        // message.
        QVERIFY(module_.Start({"--record", Path("record.txt")}));
        QProcess cli;
        StartCli(cli, OnModule(command));
        QCOMPARE(ExitCode(cli), 0);
        // A successful command prints nothing on standard output.
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
        // The module has taken the message in once it has logged it; only then may it stop.
        QVERIFY(module_.WaitForStderrLines(1));
        QVERIFY(module_.Stop());
        QFile record(Path("record.txt"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        // The record has to hold exactly one line, so the command sent its message once and only
        // once.
        QCOMPARE(record.readAll(), bytes + "\n");
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("switch 0") << QStringList{"switch", "0", "straight"};
        QTest::newRow("switch 9") << QStringList{"switch", "9", "diverging"};
        QTest::newRow("switch, no position") << QStringList{"switch", "1"};
        QTest::newRow("switch left") << QStringList{"switch", "1", "left"};
        QTest::newRow("switch +1") << QStringList{"switch", "+1", "straight"};
        QTest::newRow("relays, nothing") << QStringList{"relays"};
        QTest::newRow("relays R0") << QStringList{"relays", "R0"};
        QTest::newRow("relays R17") << QStringList{"relays", "R1,R17"};
        QTest::newRow("relays, empty item") << QStringList{"relays", "R1,,R2"};
        QTest::newRow("relays, two words") << QStringList{"relays", "R1", "R2"};
        QTest::newRow("relays, none and more") << QStringList{"relays", "none,R1"};
        QTest::newRow("signal 0") << QStringList{"signal", "0", "1"};
        QTest::newRow("signal 16") << QStringList{"signal", "16", "1"};
        QTest::newRow("code 16") << QStringList{"signal", "1", "16"};
        QTest::newRow("signal, no code") << QStringList{"signal", "1"};
        QTest::newRow("monitor --count 0") << QStringList{"monitor", "--count", "0"};
        QTest::newRow("monitor --count x") << QStringList{"monitor", "--count", "x"};
        QTest::newRow("monitor --count") << QStringList{"monitor", "--count"};
        QTest::newRow("monitor FILE") << QStringList{"monitor", "a.txt"};
        QTest::newRow("monitor --count=") << QStringList{"monitor", "--count="};
        QTest::newRow("monitor --count twice") << QStringList{"monitor", "--count", "1", "--count", "2"};
        QTest::newRow("switch, an option") << QStringList{"switch", "1", "straight", "--now"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, command);
        QProcess cli;
        // The port path does not exist, yet each row must end with exit status 2 rather than 3:
        // the arguments are rejected before the port is opened.
        StartCli(cli, QStringList{"--port", Path("no-tty")} + command);
        QCOMPARE(ExitCode(cli), 2);
        const QByteArray err = cli.readAllStandardError();
        // One line that says what was wrong, then where help is.
        QVERIFY2(err.startsWith("voskar-cli: "), err.constData());
        QVERIFY2(err.endsWith("\nTry 'voskar-cli --help'.\n"), err.constData());
        // Exactly two newlines: the line that says what was wrong, and the help line.
        QCOMPARE(err.count('\n'), 2);
    }

    // One line at the first reply, the next when the inputs change; lines that would repeat the
    // one before are not printed.
    void monitorFollowsInputs()
    {
        // All four input bytes start at zero, so the first line shows every bit clear.
        QVERIFY(module_.Start({"--inputs", "0,0,0,0"}));
        QProcess cli;
        StartCli(cli, OnModule({"monitor", "--count", "2"}));
        QCOMPARE(NextLine(cli), QByteArray("SN:00000000 TL:0000000000000000 DET:00000000\n"));
        // At a 10 ms tick, 100 ms brings about ten more identical replies, and none of them may
        // print a line.
        QTest::qWait(100);  // a few more replies, all the same
        // The new input values reach the module through its standard input.
        module_.Type("inputs 0x05 0x01 0x80 0xFF\n");
        // This is the second line, so --count 2 is met and the monitor must exit.
        QCOMPARE(NextLine(cli), QByteArray("SN:10100000 TL:1000000000000001 DET:11111111\n"));
        QCOMPARE(ExitCode(cli), 0);
        // Nothing follows the second line.
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
    }

    void monitorEndsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void monitorEndsOnSignal()
    {
        QFETCH(int, signal);
        QVERIFY(module_.Start({"--inputs", "1,0,0,0"}));
        QProcess cli;
        StartCli(cli, OnModule({"monitor"}));
        // The first line shows that the monitor is running before it gets the signal.
        QCOMPARE(NextLine(cli), QByteArray("SN:10000000 TL:0000000000000000 DET:00000000\n"));
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        // The monitor has to catch the signal and exit normally with status 0; ExitCode would give
        // -1 for a death by signal.
        QCOMPARE(ExitCode(cli), 0);
        QCOMPARE(cli.readAllStandardError(), QByteArray());
    }

    // Twenty status requests in a row without a reply end the monitor, before its first line or
    // after any number of them.
    void monitorWithoutReplies_data()
    {
        QTest::addColumn<QStringList>("moduleOptions");
        QTest::addColumn<QByteArray>("errContains");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("the module never answers")
            << QStringList{"--mute", "S", "-v"} << QByteArray("voskar-cli: Modul neodpovídá !\n") << 20 << QByteArray();
        QTest::newRow("answers not ending in '*'")
            << QStringList{"--wrong", "S", "-v"} << QByteArray("voskar-cli: Modul neodpovídá !\n") << 20
            << QByteArray();
        // Three replies and then silence: 3 + 20 = 23 requests. The three replies are identical,
        // so only one line is printed.
        QTest::newRow("silent after its third reply") << QStringList{"--silent-after", "3", "--inputs", "2,0,0,0", "-v"}
                                                      << QByteArray("voskar-cli: Modul neodpovídá !\n") << 23
                                                      << QByteArray("SN:01000000 TL:0000000000000000 DET:00000000\n");
        // No module is started, and requests of 0 tells the test to use the missing device; the
        // port fails to open and the exit status is 3 as well.
        QTest::newRow("the port does not open")
            << QStringList{} << QByteArray("voskar-cli: Chyba otevření  ") << 0 << QByteArray();
    }
    void monitorWithoutReplies()
    {
        QFETCH(QStringList, moduleOptions);
        QFETCH(QByteArray, errContains);
        QFETCH(int, requests);
        QFETCH(QByteArray, out);
        QProcess cli;
        if (requests > 0) {
            QVERIFY(module_.Start(moduleOptions));
            StartCli(cli, OnModule({"monitor"}));
        } else {
            StartCli(cli, {"--port", Path("no-tty"), "monitor"});
        }
        // Exit status 3 is expected both when the module gives no reply and when the port cannot
        // be opened.
        QCOMPARE(ExitCode(cli), 3);
        QCOMPARE(cli.readAllStandardOutput(), out);
        const QByteArray err = cli.readAllStandardError();
        QVERIFY2(err.startsWith(errContains), err.constData());
        if (requests > 0) {
            // Every request has to be logged before the module is stopped, or the count below
            // could fall short.
            QVERIFY(module_.WaitForStderrLines(requests));  // -v: a line for each request
            QVERIFY(module_.Stop());
            // The status request appears on the module's stderr once per request sent: 20, or 23
            // in the silent row.
            QCOMPARE(module_.Stderr().count("<- 40 53 30 30 30 30 2A"), requests);
        }
    }

    // A reader that has had enough (monitor | head -1) ends the monitor at once, though the
    // inputs never change and no further line is written; the port is let go as after a signal.
    void monitorEndsWhenItsOutputCloses()
    {
        QVERIFY(module_.Start({"--inputs", "1,0,0,0"}));
        QProcess pipeline;
        // The same environment as StartCli, but given to the shell that runs the pipeline.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
        pipeline.setProcessEnvironment(env);
        // The monitor's own exit status, told on stderr: the pipeline's is head's.
        pipeline.start(QStringLiteral("/bin/sh"),
                       QStringList{"-c", "{ \"$0\" \"$@\"; echo \"monitor: $?\" >&2; } | head -n 1",
                                   QStringLiteral(VOSKAR_CLI_PATH)} +
                           OnModule({"monitor"}));
        // This is head's exit status; the monitor's own arrives on stderr.
        QCOMPARE(ExitCode(pipeline), 0);
        // head lets through only the first line, and the inputs never change after it.
        QCOMPARE(pipeline.readAllStandardOutput(), QByteArray("SN:10000000 TL:0000000000000000 DET:00000000\n"));
        // The monitor exited with status 0 once its output had closed, without being killed.
        QCOMPARE(pipeline.readAllStandardError(), QByteArray("monitor: 0\n"));
        QProcess again;
        // A second monitor on the same device can open it, so the first one released the port.
        StartCli(again, OnModule({"monitor", "--count", "1"}));
        QCOMPARE(ExitCode(again), 0);
    }

private:
    // A unique_ptr, so that init can swap in a fresh temporary folder for every test.
    std::unique_ptr<QTemporaryDir> dir_;
    // One module process object serves all tests; it is started in each test and killed in
    // cleanup.
    LiveModuleProcess module_;
};

VOSKAR_QTEST_GUILESS_MAIN(CliLiveTest)
#include "cli_live_test.moc"
