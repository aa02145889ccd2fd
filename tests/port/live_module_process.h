#pragma once

// Starts voskar-virtual-module for one test with its standard input in the test's hands, so that
// the test can change the module's inputs while it runs, and collects what it says on stderr.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace voskar::test {

class LiveModuleProcess {
public:
    enum class Input { Pipe, Closed, Null };

    LiveModuleProcess() = default;
    LiveModuleProcess(const LiveModuleProcess&) = delete;
    LiveModuleProcess& operator=(const LiveModuleProcess&) = delete;
    ~LiveModuleProcess() { Kill(); }

    // False when the program did not start or printed no device within a few seconds.
    bool Start(const QStringList& arguments, Input input = Input::Pipe)
    {
        Kill();
        err_.clear();
        process_.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardInputFile(input == Input::Null ? QProcess::nullDevice() : QString());
        process_.setReadChannel(QProcess::StandardOutput);
        process_.start();
        if (!process_.waitForStarted(5000)) {
            return false;
        }
        if (input == Input::Closed) {
            process_.closeWriteChannel();
        }
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(5000)) {
                return false;
            }
        }
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        process_.setReadChannel(QProcess::StandardError);
        return device_.startsWith(QLatin1Char('/'));
    }

    void Type(const QByteArray& lines)
    {
        process_.write(lines);
        process_.waitForBytesWritten(5000);
    }

    void CloseInput() { process_.closeWriteChannel(); }

    // Waits until stderr has said at least lines lines since the start; false after ms.
    bool WaitForStderrLines(int lines, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            err_ += process_.readAllStandardError();
            if (err_.count('\n') >= lines) {
                return true;
            }
            if (deadline.hasExpired() || !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                err_ += process_.readAllStandardError();
                return err_.count('\n') >= lines;
            }
        }
    }

    bool WaitForStderr(const QByteArray& text, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            err_ += process_.readAllStandardError();
            if (err_.contains(text)) {
                return true;
            }
            if (deadline.hasExpired() || !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                err_ += process_.readAllStandardError();
                return err_.contains(text);
            }
        }
    }

    bool Running() const { return process_.state() == QProcess::Running; }

    // Ends the module as a user would; true when it exited by itself with status 0.
    bool Stop()
    {
        process_.terminate();
        const bool ended = process_.waitForFinished(5000);
        err_ += process_.readAllStandardError();
        if (!ended) {
            Kill();
            return false;
        }
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    void Kill()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    const QString& Device() const { return device_; }
    const QByteArray& Stderr() const { return err_; }

private:
    QProcess process_;
    QString device_;
    QByteArray err_;
};

}  // namespace voskar::test
