// voskar-cfg: builds the program's objects once, in the order they depend on each other, hands
// them to the main window and runs the event loop until that window closes.

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "app_settings.h"
#include "engine_events.h"
#include "live_state.h"
#include "message_presenter.h"
#include "port_session.h"
#include "system_serial_line.h"
#include "transfer_engine.h"
#include "version.h"
#include "voskarMain.h"
#include "vsk_var1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The title of the task-bar entry; plain message boxes carry it too. It is the application
    // name rather than the display name, which X11 would append to every window caption.
    QApplication::setApplicationName(QString::fromUtf8(voskar::AppTitle));
    QApplication::setApplicationVersion(
        QString::fromUtf8(voskar::ProgramVersion.data(), static_cast<qsizetype>(voskar::ProgramVersion.size())));
    // The installed desktop entry's icon; the desktop file name lets a Wayland compositor match
    // the window to that entry.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/" VOSKAR_APP_ID "-48.png"));
    icon.addFile(QStringLiteral(":/icons/" VOSKAR_APP_ID "-256.png"));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(VOSKAR_APP_ID));

    // The tool speaks Czech whatever the desktop's language, so Qt's own dialogs (file dialogs,
    // the details button of a message box) should too. Without the translations they stay English.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslator);
    }

    voskar::AppSettings settings(voskar::AppSettings::DefaultFilePath());
    voskar::ConfigData config;
    voskar::SystemSerialLine line;
    voskar::PortSession port(settings, line);
    voskar::LiveState live;
    voskar::EngineEvents events;
    voskar::TransferEngine engine(config, line, live, events);
    // Reply pacing takes each reply as it arrives; without it the engine ignores the call.
    line.SetDataArrived([&engine] { engine.DataArrived(); });

    voskar::TMainForm1 mainForm({settings, config, port, live, events, engine});
    mainForm.show();
    return QApplication::exec();
}
