// The message boxes of the program: their titles, icons and buttons.

#include "message_presenter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace voskar {

namespace {

constexpr int MaxDetailWidth = 640;

QMessageBox::Icon IconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::Cancel:
        break;
    }
    return QMessageBox::Cancel;
}

}  // namespace

QString MessageTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Warning");
    case MessageKind::Information:
        return QStringLiteral("Information");
    case MessageKind::Plain:
        break;
    }
    return QString::fromUtf8(AppTitle);
}

void BoxPresenter::Show(QWidget* parent, MessageKind kind, const QString& text, const QString& detail)
{
    QMessageBox box(IconOf(kind), MessageTitle(kind), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox1"));
    // The texts are the program's own and may carry doubled blanks or file names with markup-like
    // characters; show them as they are.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty()) {
        box.setDetailedText(detail);
        // The detail is a list of lines; wrapped, it would be hard to read.
        if (auto* lines = box.findChild<QTextEdit*>()) {
            lines->setLineWrapMode(QTextEdit::NoWrap);
            int widest = 0;
            for (const QString& line : detail.split(QLatin1Char('\n'))) {
                widest = std::max(widest, lines->fontMetrics().horizontalAdvance(line));
            }
            const int frame = 2 * lines->frameWidth() + lines->verticalScrollBar()->sizeHint().width() +
                              2 * static_cast<int>(lines->document()->documentMargin());
            lines->setMinimumWidth(std::min(widest + frame, MaxDetailWidth));
        }
    }
    box.exec();
}

MessageAnswer BoxPresenter::Ask(QWidget* parent, MessageKind kind, const QString& text, MessageButtons buttons)
{
    QMessageBox box(IconOf(kind), MessageTitle(kind), text, ButtonsOf(buttons), parent);
    box.setObjectName(QStringLiteral("MessageBox1"));
    box.setTextFormat(Qt::PlainText);
    // OK first where both are offered, as the question expects it; Escape and the close box
    // answer Cancel.
    box.setDefaultButton(buttons == MessageButtons::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setEscapeButton(buttons == MessageButtons::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

int BoxPresenter::Choose(QWidget* parent, MessageKind kind, const QString& text, const QStringList& buttons)
{
    QMessageBox box(IconOf(kind), MessageTitle(kind), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MessageBox1"));
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton*> pressed;
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        QPushButton* button = box.addButton(buttons[index], QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("BtVolba%1").arg(index + 1));
        pressed.push_back(button);
    }
    if (!pressed.isEmpty()) {
        box.setDefaultButton(pressed.constFirst());
    }
    // Without an escape button of its own, a box with several buttons would take Escape as one
    // of them: here Escape and the close box decide nothing.
    QPushButton* none = box.addButton(QMessageBox::Cancel);
    none->hide();
    box.setEscapeButton(none);
    box.exec();
    return static_cast<int>(pressed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

}  // namespace voskar
