#include "message_presenter.h"

#include <QMessageBox>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace voskar {

namespace {
constexpr int MaxDetailWidth = 640;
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
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (kind == MessageKind::Warning) {
        icon = QMessageBox::Warning;
    } else if (kind == MessageKind::Information) {
        icon = QMessageBox::Information;
    }
    QMessageBox box(icon, MessageTitle(kind), text, QMessageBox::Ok, parent);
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

}  // namespace voskar
