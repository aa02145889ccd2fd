#pragma once

// The status line's offer of the unsaved edits that the last run left: "Neuložené změny z " with
// the copy's date, time and file, and the buttons "Obnovit" and "Zahodit". Nothing happens until
// one of them is pressed.

#include <QWidget>

class QLabel;
class QPushButton;

namespace voskar {

class UnsavedOffer final : public QWidget {
    Q_OBJECT

public:
    explicit UnsavedOffer(QWidget* parent = nullptr);

    // Shown as one line of sane length, whatever text holds.
    void Offer(const QString& offered);
    QString Text() const;

signals:
    void restoreRequested();
    void discardRequested();

private:
    QLabel* LBneulozeno1 = nullptr;
    QPushButton* BTobnovit1 = nullptr;
    QPushButton* BTzahodit1 = nullptr;
};

}  // namespace voskar
