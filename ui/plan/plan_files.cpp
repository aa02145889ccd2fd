#include "plan_files.h"
#include "file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace voskar {

namespace {

constexpr auto FilesGroup = "PlanFiles";

// A settings key for any file path: QSettings would take its slashes for groups.
QString FileKey(const std::string& configFile)
{
    return QLatin1String(FilesGroup) + QLatin1Char('/') +
           QString::fromLatin1(QByteArray::fromStdString(configFile)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

QString PlanFileOf(const QString& settingsFile, const std::string& configFile)
{
    if (configFile.empty()) {
        return {};
    }
    const QSettings settings(settingsFile, QSettings::IniFormat);
    return settings.value(FileKey(configFile)).toString();
}

void RememberPlanFileOf(const QString& settingsFile, const std::string& configFile, const QString& planFile)
{
    if (configFile.empty() || planFile.isEmpty()) {
        return;
    }
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(FileKey(configFile), QFileInfo(planFile).absoluteFilePath());
}

QString QtPlanFileDialogs::ChooseOpenPlan(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Otevřít kolejiště"), lastFolder_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(PlanFileFilter));
    return RunFileDialog(dialog, lastFolder_);
}

QString QtPlanFileDialogs::ChooseSavePlan(QWidget* parent, const QString& current)
{
    QFileDialog dialog(parent, QStringLiteral("Uložit kolejiště"), current.isEmpty() ? lastFolder_ : current);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(PlanFileFilter));
    dialog.setDefaultSuffix(QString::fromUtf8(PlanFileSuffix));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return RunFileDialog(dialog, lastFolder_);
}

QString QtPlanFileDialogs::ChooseImage(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Exportovat obrázek"), lastFolder_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
#ifdef VOSKAR_HAVE_SVG
    dialog.setNameFilters({QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)")});
#else
    dialog.setNameFilters({QStringLiteral("PNG (*.png)")});
#endif
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.startsWith(QStringLiteral("SVG")) ? QStringLiteral("svg")
                                                                         : QStringLiteral("png"));
    });
    return RunFileDialog(dialog, lastFolder_);
}

}  // namespace voskar
