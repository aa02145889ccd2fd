#pragma once

// A captioned group of radio buttons laid out in columns, of which at most one is chosen, as the
// dialogs' point positions, machine types and relay roles are. The group can also show no item
// chosen, which an exclusive QButtonGroup alone cannot go back to.

#include <QGroupBox>
#include <QStringList>
#include <QVector>

class QButtonGroup;
class QRadioButton;

namespace voskar {

class RadioGroup final : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    // The group's name, and "<name>Item<i>" for its items.
    void SetName(const QString& name);

    int ItemIndex() const;         // -1 when no item is chosen
    void SetItemIndex(int index);  // an index outside the items chooses none; emits nothing
    QRadioButton* Item(int index) const { return items_.at(index); }
    int ItemCount() const { return static_cast<int>(items_.size()); }

signals:
    void Clicked(int index);  // the user chose an item

private:
    QButtonGroup* buttons_ = nullptr;
    QVector<QRadioButton*> items_;
};

}  // namespace voskar
