// voskar-cfg: builds the program's objects once, in the order they depend on each other, hands
// them to the main window and runs the event loop until that window closes.

#include <QApplication>
#include <QTranslator>

#include "app_settings.h"
#include "application_setup.h"
#include "engine_events.h"
#include "live_state.h"
#include "port_session.h"
#include "system_serial_line.h"
#include "transfer_engine.h"
#include "voskarMain.h"
#include "vsk_var1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTranslator qtTranslator;
    voskar::SetUpApplication(qtTranslator, QStringLiteral(VOSKAR_APP_ID));

    voskar::AppSettings settings(voskar::AppSettings::DefaultFilePath());
    voskar::ConfigData config;
    voskar::SystemSerialLine line;
    voskar::PortSession port(settings, line);
    voskar::LiveState live;
    voskar::EngineEvents events;
    voskar::TransferEngine engine(config, line, live, events, voskar::SteadyClock());
    // Reply pacing takes each reply as it arrives; without it the engine ignores the call.
    line.SetDataArrived([&engine] { engine.DataArrived(); });

    voskar::TMainForm1 mainForm({settings, config, port, live, events, engine});
    QObject::connect(&mainForm, &voskar::TMainForm1::firstShown,
                     [] { voskar::SetApplicationIcon(QStringLiteral(VOSKAR_APP_ID)); });
    mainForm.show();
    return QApplication::exec();
}
