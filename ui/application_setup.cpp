// The application's names, icon and translations, as voskar-cfg starts.

#include "application_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "message_presenter.h"
#include "version.h"

namespace voskar {

void SetUpApplication(QTranslator& translator, const QString& appId)
{
    // The title of the task-bar entry; plain message boxes carry it too. It is the application
    // name rather than the display name, which X11 would append to every window caption.
    QApplication::setApplicationName(QString::fromUtf8(AppTitle));
    QApplication::setApplicationVersion(
        QString::fromUtf8(ProgramVersion.data(), static_cast<qsizetype>(ProgramVersion.size())));
    // The desktop file name lets a Wayland compositor match the window to the installed entry.
    QGuiApplication::setDesktopFileName(appId);

    // The tool speaks Czech whatever the desktop's language, so Qt's own dialogs (file dialogs,
    // the details button of a message box) should too. Without the translations they stay English.
    if (translator.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
}

void SetApplicationIcon(const QString& appId)
{
    // The installed desktop entry's icon, in the two sizes drawn from its SVG.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/%1-48.png").arg(appId));
    icon.addFile(QStringLiteral(":/icons/%1-256.png").arg(appId));
    QApplication::setWindowIcon(icon);
}

}  // namespace voskar
