// The panel under the route grid: what the module reported and how far a transfer is.

#include "module_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "look.h"

namespace voskar {

namespace {
constexpr int ProgressBarWidth = 160;
}  // namespace

// Each widget gets an object name equal to its member name, so it can be looked up with findChild.
ModulePanel::ModulePanel(QWidget* parent) : QWidget(parent)
{
    LBcestMax1 = new QLabel(QStringLiteral("??"), this);
    LBcestMax1->setObjectName(QStringLiteral("LBcestMax1"));

    BTtest1 = new QPushButton(QStringLiteral("Test comm"), this);
    BTtest1->setObjectName(QStringLiteral("BTtest1"));
    // Off, so that inside a dialog the button does not become the default when it has focus and
    // catch Enter.
    BTtest1->setAutoDefault(false);

    LBverze1 = new QLabel(QStringLiteral("??"), this);
    LBverze1->setObjectName(QStringLiteral("LBverze1"));
    LBverze1->setFont(WindowFont(VersionFontPixels));

    Label1 = new QLabel(QStringLiteral("Klikněte  na vybraný řádek pro zobrazení detailů"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    LBbar1 = new QLabel(QStringLiteral("přenos dat"), this);
    LBbar1->setObjectName(QStringLiteral("LBbar1"));
    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    // SetProgress positions are percent; QProgressBar ignores a value outside 0..100.
    PBar1->setRange(0, 100);
    PBar1->setValue(0);
    PBar1->setTextVisible(false);
    PBar1->setFixedWidth(ProgressBarWidth);
    // The panel keeps its place while no transfer runs.
    for (QWidget* w : {static_cast<QWidget*>(PBar1), static_cast<QWidget*>(LBbar1)}) {
        QSizePolicy policy = w->sizePolicy();
        // Without this, hiding the bar and its label would give column 3's width back to the
        // layout, and the other widgets would shift whenever a transfer starts or ends.
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        // Both stay hidden until ShowProgress(true).
        w->hide();
    }

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    layout->addWidget(LBcestMax1, 0, 0);
    layout->addWidget(BTtest1, 1, 0);
    layout->addWidget(LBverze1, 0, 1, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
    layout->addWidget(Label1, 0, 2, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(LBbar1, 0, 3);
    layout->addWidget(PBar1, 1, 3);
    // Only column 2, holding Label1, stretches, so the other columns keep their natural widths.
    layout->setColumnStretch(2, 1);
}

void ModulePanel::ShowCapacity(const QString& text)
{
    LBcestMax1->setText(text);
}

QString ModulePanel::VersionText() const
{
    return LBverze1->text();
}

void ModulePanel::ShowVersion(const QString& text)
{
    LBverze1->setText(text);
}

void ModulePanel::ShowProgress(bool shown)
{
    // The value is not reset here, so a new transfer shows the last position until SetProgress is
    // called.
    PBar1->setVisible(shown);
    LBbar1->setVisible(shown);
}

void ModulePanel::SetProgress(int position)
{
    PBar1->setValue(position);
}

}  // namespace voskar
