#pragma once

// One of the test window's small input rectangles: filled in one colour while its input is on
// and in another while it is off, with a black outline. It tells accessibility tools its name
// and whether its input is on, so the state can be read without seeing the colour.

#include <QColor>
#include <QString>
#include <QWidget>

namespace voskar {

class InputLamp final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool lit READ Lit)
    Q_PROPERTY(QColor colour READ Colour)

public:
    static constexpr int Width = 11;
    static constexpr int Height = 13;

    // name ("TL8") is the accessible name; outlineWidth is 1 or 2 pixels.
    InputLamp(const QString& name, QColor litColour, QColor clearColour, int outlineWidth, QWidget* parent = nullptr);

    // Repaints only when the state changes.
    void SetLit(bool lit);
    bool Lit() const { return lit_; }
    QColor Colour() const { return lit_ ? litColour_ : clearColour_; }

    QSize sizeHint() const override { return {Width, Height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Describe();

    QColor litColour_;
    QColor clearColour_;
    int outlineWidth_ = 1;
    bool lit_ = false;
};

}  // namespace voskar
