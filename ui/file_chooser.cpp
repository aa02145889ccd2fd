// The file dialogs of "Načíst data" and "Uložit data", and the load and save of the file chosen.

#include "file_chooser.h"
#include "history_dialog.h"
#include "local_path.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cstddef>
#include <string>

namespace voskar {

// Shared by the three QFileDialog choosers, so open, save and export all start in, and update, the
// one lastFolder_.
QString RunFileDialog(QFileDialog& dialog, QString& lastFolder)
{
    if (!lastFolder.isEmpty()) {
        dialog.setDirectory(lastFolder);
    }
    // A rejected dialog, or one accepted with no selection, returns empty and leaves lastFolder as
    // it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString path = dialog.selectedFiles().constFirst();
    // Keeps the chosen file's folder, not the file: after /data/a.txt the next dialog starts in
    // /data.
    lastFolder = QFileInfo(path).absolutePath();
    return path;
}

QString DialogFileChooser::ChooseOpenFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Načíst data"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(OpenFileFilter));
    dialog.setDefaultSuffix(QString::fromUtf8(ConfigFileSuffix));
    return RunFileDialog(dialog, lastFolder_);
}

QString DialogFileChooser::ChooseOpenFileIn(QWidget* parent, const QString& folder)
{
    // Not a file dialog: those share the folder last visited among them, and the history is a
    // place to look into, not where the user keeps files.
    THistoryForm1 dialog(folder, parent);
    // Cancel, Escape or the close box give an empty path, the same answer for a cancel that the
    // file dialogs give; lastFolder_ is neither read nor changed.
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenPath() : QString();
}

QString DialogFileChooser::ChooseSaveFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Uložit data"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(SaveFileFilter));
    // With the default suffix txt, a name typed as config is saved as config.txt.
    dialog.setDefaultSuffix(QString::fromUtf8(ConfigFileSuffix));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    return RunFileDialog(dialog, lastFolder_);
}

QString DialogFileChooser::ChooseExportFile(QWidget* parent, const QString& caption, const QString& filter,
                                            const QString& suffix)
{
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    return RunFileDialog(dialog, lastFolder_);
}

LoadOutcome LoadChosenFile(const QString& path, ConfigData& config)
{
    // The QString path opens the file through LocalPath; the second argument, with this system's
    // separators (C:/x/a.txt becomes C:\x\a.txt on Windows), is only the name shown in messages.
    return LoadConfigFile(LocalPath(path), QDir::toNativeSeparators(path).toStdString(), config);
}

SaveOutcome SaveChosenFile(const QString& path, const ConfigData& config)
{
    // Same split as loading: one path to write, one to name the file in messages.
    return SaveConfigFile(LocalPath(path), QDir::toNativeSeparators(path).toStdString(), config);
}

}  // namespace voskar
