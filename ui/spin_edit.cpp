#include "spin_edit.h"

#include <QLineEdit>

#include <algorithm>

namespace voskar {

SpinEdit::SpinEdit(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(value);
    // Without this QSpinBox would put back the last good value instead of bringing the text to
    // the range.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State SpinEdit::validate(QString& text, int& /*position*/) const
{
    bool number = false;
    const qlonglong value = text.trimmed().toLongLong(&number);
    if (number && value >= minimum() && value <= maximum()) {
        return QValidator::Acceptable;
    }
    // Anything may be typed; leaving the field settles it.
    return QValidator::Intermediate;
}

void SpinEdit::fixup(QString& input) const
{
    input = textFromValue(valueFromText(input));
}

int SpinEdit::valueFromText(const QString& text) const
{
    bool number = false;
    const qlonglong value = text.trimmed().toLongLong(&number);
    if (!number) {
        return minimum();
    }
    return static_cast<int>(std::clamp<qlonglong>(value, minimum(), maximum()));
}

}  // namespace voskar
