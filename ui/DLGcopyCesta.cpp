// The route copy dialog: the number of the route to copy from, and the route it overwrites.

#include "DLGcopyCesta.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "dialog_parts.h"
#include "look.h"
#include "spin_edit.h"
#include "vsk_var1.h"

namespace voskar {

TKopieCestForm1::TKopieCestForm1(QWidget* parent)
    // A close box, but no minimise or maximise buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("KopieCestForm1"));
    setWindowTitle(QStringLiteral("Kopie definice cesty"));
    setFont(WindowFont());

    SEzdr = NewSpinEdit(QStringLiteral("SEzdr"), 1, RouteCount, 1, this);
    Label4 = LabelFor(SEzdr, QStringLiteral("Konfiguraci z cesty č."), QStringLiteral("Label4"));
    LBcil = NewCaption(QStringLiteral("LBcil"), QString(), this);

    const OkCancelRow buttons = NewOkCancelRow(this, QStringLiteral("Button1"), QStringLiteral("Button2"));
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;

    auto* source = new QHBoxLayout;
    source->addWidget(Label4);
    source->addWidget(SEzdr);
    source->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addWidget(LBcil);
    layout->addSpacing(6);
    layout->addWidget(buttons.Box);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons.Box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons.Box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TKopieCestForm1::SetRoutes(int targetNumber, int maxRoutes)
{
    targetNumber_ = targetNumber;
    maxRoutes_ = maxRoutes;
}

void TKopieCestForm1::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // A module may report up to 70 routes, but only 1..64 name one.
        SEzdr->setMaximum(std::clamp(maxRoutes_, 1, RouteCount));
        LBcil->setText(QStringLiteral("Uložit do cesty č.%1 ?").arg(targetNumber_));
        SEzdr->setFocus();
        SEzdr->selectAll();
    }
    QDialog::showEvent(event);
}

void TKopieCestForm1::done(int result)
{
    // OK, Cancel, Escape and the close box all end here; a number still being typed counts.
    SEzdr->interpretText();
    sourceNumber_ = SEzdr->value();
    QDialog::done(result);
}

}  // namespace voskar
