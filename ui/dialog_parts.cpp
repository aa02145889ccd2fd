// The parts every dialog is built from.

#include "dialog_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "spin_edit.h"

namespace voskar {

QLabel* NewCaption(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QCheckBox* NewCheckBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

SpinEdit* NewSpinEdit(const QString& name, int minimum, int maximum, int value, QWidget* parent, const QString& hint)
{
    auto* spin = new SpinEdit(minimum, maximum, value, parent);
    spin->setObjectName(name);
    if (!hint.isEmpty()) {
        spin->setToolTip(hint);
    }
    return spin;
}

QLabel* LabelFor(QWidget* field, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, field->parentWidget());
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    label->setBuddy(field);
    // The access key's mark is no part of the name.
    field->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return label;
}

OkCancelRow NewOkCancelRow(QDialog* dialog, const QString& okName, const QString& cancelName, const QString& okCaption)
{
    OkCancelRow row;
    row.Box = new QDialogButtonBox(dialog);
    // The platform's order would put Cancel first on some desktops; the dialogs are drawn with OK
    // first everywhere.
    row.Box->setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: %1; }").arg(QDialogButtonBox::WinLayout));
    row.Ok = row.Box->addButton(okCaption, QDialogButtonBox::AcceptRole);
    row.Ok->setObjectName(okName);
    row.Ok->setDefault(true);
    row.Cancel = row.Box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    row.Cancel->setObjectName(cancelName);
    row.Cancel->setAutoDefault(false);
    return row;
}

}  // namespace voskar
