#include "message_presenter.h"

#include <QMessageBox>

namespace voskar {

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
    }
    box.exec();
}

}  // namespace voskar
