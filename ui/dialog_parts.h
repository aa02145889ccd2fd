#pragma once

// The parts every dialog is built from: named captions, check boxes and number fields, a label
// that names the field beside it, and the row of the dialog's OK and Cancel buttons.

#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QWidget;

namespace voskar {

class SpinEdit;

QLabel* NewCaption(const QString& name, const QString& text, QWidget* parent);
QCheckBox* NewCheckBox(const QString& name, const QString& caption, QWidget* parent);
// hint: the tooltip, where the field has one.
SpinEdit* NewSpinEdit(const QString& name, int minimum, int maximum, int value, QWidget* parent,
                      const QString& hint = {});

// A label beside field, in field's parent: its buddy (its access key reaches the field), and the
// field's accessible name, so that a screen reader announces the field by the label's text.
QLabel* LabelFor(QWidget* field, const QString& text, const QString& name = {});

struct OkCancelRow {
    QDialogButtonBox* Box = nullptr;  // accepted(): OK pressed; rejected(): Cancel pressed
    QPushButton* Ok = nullptr;        // the default button
    QPushButton* Cancel = nullptr;
};

// OK (or okCaption) and Cancel at the right, OK first on every desktop. The caller connects the
// box's accepted() and rejected(); Escape and the close box reject the dialog as ever.
OkCancelRow NewOkCancelRow(QDialog* dialog, const QString& okName, const QString& cancelName,
                           const QString& okCaption = QStringLiteral("OK"));

}  // namespace voskar
