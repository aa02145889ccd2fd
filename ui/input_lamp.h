#pragma once

// One of the test window's small input rectangles: filled in one colour while its input is on
// and in another while it is off, with a black outline. While its state is not current (no live
// reading) it is drawn faded, so that nobody takes an old state for a live one. It tells
// accessibility tools its name and its state, so the state can be read without seeing the colour.

#include <QColor>
#include <QString>
#include <QWidget>

namespace voskar {

class InputLamp final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool lit READ Lit)
    Q_PROPERTY(QColor colour READ Colour)
    Q_PROPERTY(bool current READ Current)

public:
    static constexpr int Width = 11;
    static constexpr int Height = 13;

    // name ("TL8") is the accessible name; outlineWidth is 1 or 2 pixels.
    InputLamp(const QString& name, QColor litColour, QColor clearColour, int outlineWidth, QWidget* parent = nullptr);

    // Repaints only when the state changes.
    void SetLit(bool lit);
    bool Lit() const { return lit_; }
    // Whether the state comes from a live reading; repaints only when this changes.
    void SetCurrent(bool current);
    bool Current() const { return current_; }
    // The colour painted: the written one while current, else that one faded.
    QColor Colour() const;

    QSize sizeHint() const override { return {Width, Height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Describe();

    QColor litColour_;
    QColor clearColour_;
    int outlineWidth_ = 1;
    bool lit_ = false;
    bool current_ = false;
};

}  // namespace voskar
