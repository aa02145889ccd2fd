// voskar-cli's port: the settings file's port number and mapping, or the port that --port names,
// opened through the port session that the main window uses too.

#include <iostream>

#include "cli.h"

namespace voskar::cli {

CliPort::CliPort() : Settings(AppSettings::DefaultFilePath()), Session(Settings, Serial) {}

bool CliPort::Open(const GlobalOptions& options)
{
    // --port COMn, like no --port, goes through the settings file's mapping.
    const bool opened = options.port ? Session.OpenNamed(QString::fromStdString(*options.port))
                                     : Session.OpenNumber(Settings.ReadComPortNumber());
    if (!opened) {
        ErrorLine(std::cerr) << Session.FailureText().toStdString() << "\n";
    }
    return opened;
}

}  // namespace voskar::cli
