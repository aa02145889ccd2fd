#pragma once

// The route copy dialog: which route to copy onto the current one.

#include <QDialog>

class QLabel;
class QPushButton;

namespace voskar {

class SpinEdit;

class TKopieCestForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TKopieCestForm1(QWidget* parent = nullptr);

    // Before showing: the route to be overwritten (1..64) and the capacity the module reported.
    void SetRoutes(int targetNumber, int maxRoutes);
    // The source route number as the dialog last closed, 1..64.
    int SourceNumber() const { return sourceNumber_; }

    void done(int result) override;  // FormClose, however the dialog closes

protected:
    void showEvent(QShowEvent* event) override;

private:
    int targetNumber_ = 1;
    int maxRoutes_ = 64;
    int sourceNumber_ = 1;

    QLabel* Label4 = nullptr;
    SpinEdit* SEzdr = nullptr;
    QLabel* LBcil = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace voskar
