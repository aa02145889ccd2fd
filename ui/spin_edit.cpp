// The number field of every dialog: typed text settles to the range when the field is left.

#include "spin_edit.h"

#include <QLineEdit>
#include <QRegularExpression>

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
    const QString trimmed = text.trimmed();
    bool number = false;
    const qlonglong value = trimmed.toLongLong(&number);
    if (number) {
        return static_cast<int>(std::clamp<qlonglong>(value, minimum(), maximum()));
    }
    // Digits too many for any integer are still a number beyond the range, on the side its sign
    // points to.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(trimmed).hasMatch()) {
        return trimmed.startsWith(QLatin1Char('-')) ? minimum() : maximum();
    }
    return minimum();
}

}  // namespace voskar
