#pragma once

// The number field of every dialog. While the user types, the text may leave the range for a
// moment (the value does not change then); when the field loses the focus or Enter is pressed, a
// number beyond the range comes back to its nearest end, and text that is no number counts as
// the minimum.

#include <QSpinBox>

namespace voskar {

class SpinEdit final : public QSpinBox {
    Q_OBJECT

public:
    SpinEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
};

}  // namespace voskar
