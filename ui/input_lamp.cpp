// One input rectangle of the test window: its colours for on and off, its outline, its accessible state.

#include "input_lamp.h"

#include <QPainter>

namespace voskar {

InputLamp::InputLamp(const QString& name, QColor litColour, QColor clearColour, int outlineWidth, QWidget* parent)
    : QWidget(parent), litColour_(litColour), clearColour_(clearColour), outlineWidth_(outlineWidth)
{
    setFixedSize(Width, Height);
    setFocusPolicy(Qt::NoFocus);  // shown like a label: the Tab key stays with the controls
    setAccessibleName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Describe();
}

void InputLamp::SetLit(bool lit)
{
    if (lit == lit_) {
        return;
    }
    lit_ = lit;
    Describe();
    update();
}

void InputLamp::SetCurrent(bool current)
{
    if (current == current_) {
        return;
    }
    current_ = current;
    Describe();
    update();
}

QColor InputLamp::Colour() const
{
    const QColor written = lit_ ? litColour_ : clearColour_;
    if (current_) {
        return written;
    }
    // Halfway to light grey: the colour is still told apart, but plainly not live.
    const QColor grey(200, 200, 200);
    return QColor((written.red() + grey.red()) / 2, (written.green() + grey.green()) / 2,
                  (written.blue() + grey.blue()) / 2);
}

void InputLamp::Describe()
{
    const QString state = lit_ ? QStringLiteral("zapnuto") : QStringLiteral("vypnuto");
    setAccessibleDescription(current_ ? state : state + QStringLiteral(", neaktuální"));
}

void InputLamp::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), current_ ? QColor(Qt::black) : QColor(Qt::darkGray));
    painter.fillRect(rect().adjusted(outlineWidth_, outlineWidth_, -outlineWidth_, -outlineWidth_), Colour());
}

}  // namespace voskar
