/*
 * Sets up one QFileDialog per question and passes it, together with lastFolder_, to RunFileDialog,
 * whose result is the answer. Open and export dialogs start in lastFolder_.
 */
#include "plan_files.h"
#include "file_chooser.h"

#include <QFileDialog>

namespace voskar {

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
    // A save starts at the plan's current path when it has one, otherwise in the last folder.
    QFileDialog dialog(parent, QStringLiteral("Uložit kolejiště"), current.isEmpty() ? lastFolder_ : current);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(PlanFileFilter));
    // Added when the user types a name without a suffix.
    dialog.setDefaultSuffix(QString::fromUtf8(PlanFileSuffix));
    // False keeps the overwrite question, as the interface promises.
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
    // Keeps the default suffix in step with the chosen filter, so a bare name under "SVG (*.svg)"
    // gets .svg, which WritePlanImage uses to choose SVG.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.startsWith(QStringLiteral("SVG")) ? QStringLiteral("svg")
                                                                         : QStringLiteral("png"));
    });
    return RunFileDialog(dialog, lastFolder_);
}

}  // namespace voskar
