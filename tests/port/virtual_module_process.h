#pragma once

// Starts voskar-virtual-module for one test, takes its device from the first line it prints, and
// stops it again (SIGTERM, so that --save and --record are written) when asked or at the end.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace voskar::test {

class VirtualModuleProcess {
public:
    VirtualModuleProcess() = default;
    VirtualModuleProcess(const VirtualModuleProcess&) = delete;
    VirtualModuleProcess& operator=(const VirtualModuleProcess&) = delete;
    ~VirtualModuleProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // False when the program did not start or printed no device within a few seconds.
    bool Start(const QStringList& arguments)
    {
        process_.setProgram(QStringLiteral(VOSKAR_VIRTUAL_MODULE_PATH));
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(5000)) {
            return false;
        }
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(5000)) {
                return false;
            }
        }
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return device_.startsWith(QLatin1Char('/'));
    }

    // Ends the module as a user would; true when it exited by itself with status 0.
    bool Stop()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
            return false;
        }
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    void Kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    const QString& Device() const { return device_; }
    QByteArray Stderr() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    QString device_;
};

}  // namespace voskar::test
