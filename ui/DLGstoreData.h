#pragma once

// The store-scope dialog: what "Uložit data do modulu" writes into the module. Created once, so
// the choice stays from one showing to the next. "Store" waits until an item is chosen: no range
// exists without one.

#include <QDateTime>
#include <QDialog>

#include <optional>

#include "transfer_engine.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace voskar {

// The tooltip of the item of the changes: what it compares with and since when that is known
// (the day too when it is not today's), or why the item is disabled (known false).
QString ChangesItemTip(bool known, const std::optional<QDateTime>& knownSince,
                       const QDateTime& now = QDateTime::currentDateTime());

class TDlgStore1 final : public QDialog {
    Q_OBJECT

public:
    explicit TDlgStore1(QWidget* parent = nullptr);

    // The chosen item when the dialog last closed: 0 peripherals only, 1 peripherals and all
    // routes, 2 the selected route, 3 only the changes against the module; -1 while no item was
    // ever chosen.
    StoreScopeValue StoreScope() const { return storeScope_; }

    // Set before showing: how many bytes differ from what the module is known to hold, or
    // nothing when that is not known, which disables the item of the changes; and since when it
    // is known, which the item's tooltip tells.
    void SetChangedBytes(std::optional<int> count, std::optional<QDateTime> knownSince = std::nullopt);

    // "Po uložení ověřit": read the stored range back after a store. Set before showing; the
    // box's state when the dialog last closed.
    void SetVerifyAfterStore(bool verify);
    bool VerifyAfterStore() const;

private:
    void Button1Click(QDialog::DialogCode result);  // "Store" and "Cancel" alike
    void RGtypcest1Click();

    StoreScopeValue storeScope_ = StoreScopeValue::None;

    QGroupBox* RGtypcest1 = nullptr;
    QButtonGroup* RGtypcest1Items = nullptr;
    QRadioButton* RGtypcest1Item3 = nullptr;  // only the changes
    QCheckBox* CBoverit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace voskar
