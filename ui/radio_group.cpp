// A captioned group of radio buttons in columns that can also show no item chosen.

#include "radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace voskar {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(2);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int index = 0; index < items.size(); ++index) {
        auto* item = new QRadioButton(items[index], this);
        buttons_->addButton(item, index);
        items_.push_back(item);
        // Filled column by column, as a radio group with several columns lays out its items.
        layout->addWidget(item, index % rows, index / rows);
    }
    setAccessibleName(caption);
    connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

void RadioGroup::SetName(const QString& name)
{
    setObjectName(name);
    for (int index = 0; index < items_.size(); ++index) {
        items_[index]->setObjectName(QStringLiteral("%1Item%2").arg(name).arg(index));
    }
}

int RadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < items_.size()) {
        items_[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go for a moment to clear it.
    buttons_->setExclusive(false);
    for (QRadioButton* item : items_) {
        item->setChecked(false);
    }
    buttons_->setExclusive(true);
}

}  // namespace voskar
