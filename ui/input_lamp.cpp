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

void InputLamp::Describe()
{
    setAccessibleDescription(lit_ ? QStringLiteral("zapnuto") : QStringLiteral("vypnuto"));
}

void InputLamp::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(outlineWidth_, outlineWidth_, -outlineWidth_, -outlineWidth_), Colour());
}

}  // namespace voskar
