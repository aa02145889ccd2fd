#include "DLGcopyCesta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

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

    SEzdr = new SpinEdit(1, RouteCount, 1, this);
    SEzdr->setObjectName(QStringLiteral("SEzdr"));
    Label4 = new QLabel(QStringLiteral("Konfiguraci z cesty č."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setBuddy(SEzdr);
    SEzdr->setAccessibleName(Label4->text());

    LBcil = new QLabel(this);
    LBcil->setObjectName(QStringLiteral("LBcil"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    auto* source = new QHBoxLayout;
    source->addWidget(Label4);
    source->addWidget(SEzdr);
    source->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addWidget(LBcil);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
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
