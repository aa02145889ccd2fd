#include "unsaved_offer.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "elided_label.h"

namespace voskar {

namespace {
// Far more than a status line shows: the date, the time and a file's name of any length.
constexpr qsizetype MostCharacters = 400;
}  // namespace

UnsavedOffer::UnsavedOffer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NabidkaZmen1"));
    LBneulozeno1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBneulozeno1->setObjectName(QStringLiteral("LBneulozeno1"));
    LBneulozeno1->setTextFormat(Qt::PlainText);
    BTobnovit1 = new QPushButton(QStringLiteral("Obnovit"), this);
    BTobnovit1->setObjectName(QStringLiteral("BTobnovit1"));
    BTzahodit1 = new QPushButton(QStringLiteral("Zahodit"), this);
    BTzahodit1->setObjectName(QStringLiteral("BTzahodit1"));
    for (QPushButton* button : {BTobnovit1, BTzahodit1}) {
        // In the status line, Enter belongs to the grid, never to these.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    connect(BTobnovit1, &QPushButton::clicked, this, &UnsavedOffer::restoreRequested);
    connect(BTzahodit1, &QPushButton::clicked, this, &UnsavedOffer::discardRequested);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LBneulozeno1, 1);
    layout->addWidget(BTobnovit1);
    layout->addWidget(BTzahodit1);
    hide();
}

void UnsavedOffer::Offer(const QString& offered)
{
    // One line, whatever the copy named: a line break would make the status line, and with it
    // the window, as tall as the text.
    QString text = offered.left(MostCharacters);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph) {
            c = QLatin1Char('?');
        }
    }
    LBneulozeno1->setText(text);
    BTobnovit1->setAccessibleName(QStringLiteral("Obnovit: ") + text);
    BTzahodit1->setAccessibleName(QStringLiteral("Zahodit: ") + text);
    show();
}

QString UnsavedOffer::Text() const
{
    return LBneulozeno1->text();
}

}  // namespace voskar
