#pragma once

// The route copy dialog: which route to copy onto the current one.

#include <QDialog>

namespace voskar {

class TKopieCestForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TKopieCestForm1(QWidget* parent = nullptr);

    // Before showing: the route to be overwritten (1..64) and the capacity the module reported.
    void SetRoutes(int targetNumber, int maxRoutes);
    // The source route number as the dialog last closed, 1..64.
    int SourceNumber() const { return sourceNumber_; }

private:
    int targetNumber_ = 1;
    int maxRoutes_ = 64;
    int sourceNumber_ = 1;
};

}  // namespace voskar
