#pragma once

// Asks the user for the configuration file to load or save, or a file to export into, and loads
// or saves the configuration file chosen. The application uses file dialogs; tests give a chooser
// that answers at once.

#include <QString>

#include "config_file.h"

class QFileDialog;
class QWidget;

namespace voskar {

inline constexpr const char* OpenFileFilter = "Text files (*.txt)";
inline constexpr const char* SaveFileFilter = "Text file (*.txt)";
inline constexpr const char* ConfigFileSuffix = "txt";

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's full path, or an empty string when the user cancelled.
    virtual QString ChooseOpenFile(QWidget* parent) = 0;
    // A file of the module history in folder, from a list of them, newest first; the file
    // dialogs keep starting where the user went last.
    virtual QString ChooseOpenFileIn(QWidget* parent, const QString& folder) = 0;
    // The save dialog asks before a file is overwritten.
    virtual QString ChooseSaveFile(QWidget* parent) = 0;
    // A file to export into, of the kind filter names ("PDF (*.pdf)"), with the save dialog's
    // question before an existing file is overwritten.
    virtual QString ChooseExportFile(QWidget* parent, const QString& caption, const QString& filter,
                                     const QString& suffix) = 0;
};

class DialogFileChooser final : public FileChooser {
public:
    QString ChooseOpenFile(QWidget* parent) override;
    QString ChooseOpenFileIn(QWidget* parent, const QString& folder) override;
    QString ChooseSaveFile(QWidget* parent) override;
    QString ChooseExportFile(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& suffix) override;

private:
    QString lastFolder_;  // both dialogs start where the user went last
};

// Runs a file dialog from lastFolder (when known) and keeps the chosen file's folder there: the
// chosen file's full path, or "" when the user cancelled.
QString RunFileDialog(QFileDialog& dialog, QString& lastFolder);

// The configuration file at a chosen path, named in messages by the path as this system writes it.
LoadOutcome LoadChosenFile(const QString& path, ConfigData& config);
SaveOutcome SaveChosenFile(const QString& path, const ConfigData& config);

}  // namespace voskar
