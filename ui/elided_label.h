#pragma once

// A one-line label for the status line: it yields room to its neighbours and, when its text does
// not fit, shows it shortened with "…" and whole as its tooltip, instead of widening the window.

#include <QLabel>

namespace voskar {

class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
};

}  // namespace voskar
