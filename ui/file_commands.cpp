// Loading and saving the configuration file the user chose, as the main window's commands do it.

#include "file_commands.h"

#include <QFileInfo>

#include <string>

#include "edit_status.h"
#include "file_chooser.h"
#include "message_presenter.h"

namespace voskar {

namespace {

// Only the bare name goes to FileLoaded and FileSaved; FileAt gets the absolute path instead.
std::string FileName(const QString& path)
{
    return QFileInfo(path).fileName().toStdString();
}

}  // namespace

bool LoadConfiguration(const QString& path, ConfigData& config, EditStatus& status, MessagePresenter& presenter,
                       QWidget* parent)
{
    if (path.isEmpty()) {
        return false;
    }
    const LoadOutcome outcome = LoadChosenFile(path, config);
    // Only Loaded returns true. NoData shows nothing, the four error statuses show outcome.message
    // as a warning, and all of them return false.
    switch (outcome.status) {
    case LoadStatus::Loaded:
        // The status gets the name with the load report's text first, then the absolute path, in
        // that order.
        status.FileLoaded(FileName(path), LoadReportText(outcome.report));
        status.FileAt(QFileInfo(path).absoluteFilePath().toStdString());
        return true;
    case LoadStatus::NoData:
        break;
    case LoadStatus::CannotOpen:
    case LoadStatus::UnknownFormat:
    case LoadStatus::FormatError:
    case LoadStatus::ReadError:
        presenter.Show(parent, MessageKind::Warning, QString::fromStdString(outcome.message));
        break;
    }
    return false;
}

bool SaveConfiguration(const QString& path, const ConfigData& config, EditStatus& status, MessagePresenter& presenter,
                       QWidget* parent)
{
    if (path.isEmpty()) {
        return false;
    }
    const SaveOutcome outcome = SaveChosenFile(path, config);
    // On failure the edit status is not told, so it keeps the file it had before.
    if (!outcome.ok) {
        presenter.Show(parent, MessageKind::Warning, QString::fromStdString(outcome.message));
        return false;
    }
    status.FileSaved(FileName(path));
    status.FileAt(QFileInfo(path).absoluteFilePath().toStdString());
    return true;
}

}  // namespace voskar
