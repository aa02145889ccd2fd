#pragma once

// The program as voskar-cfg's main() makes it, for the benchmarks: the same objects around the
// main window, with message boxes printed instead of shown (a start-up warning of a missing port
// would wait for a click), over the line a benchmark gives.

#include <QString>

#include <cstdio>
#include <memory>

#include "app_settings.h"
#include "engine_events.h"
#include "live_state.h"
#include "message_presenter.h"
#include "port_session.h"
#include "serial_port.h"
#include "transfer_engine.h"
#include "voskarMain.h"
#include "vsk_var1.h"

namespace voskar::bench {

class PrintingPresenter final : public MessagePresenter {
public:
    void Show(QWidget*, MessageKind, const QString& text, const QString&) override
    {
        std::fprintf(stderr, "(box: %s)\n", text.toUtf8().constData());
    }
    MessageAnswer Ask(QWidget*, MessageKind, const QString& text, MessageButtons) override
    {
        std::fprintf(stderr, "(box: %s)\n", text.toUtf8().constData());
        return MessageAnswer::Cancel;
    }
};

class BenchProgram {
public:
    BenchProgram(const QString& settingsPath, SerialPort& line)
        : Settings(settingsPath), Port(Settings, line), Engine(Config, line, Live, Events, SteadyClock())
    {
        MainFormOptions options;
        options.Presenter = &presenter_;
        form_ = std::make_unique<TMainForm1>(AppObjects{Settings, Config, Port, Live, Events, Engine}, options);
    }

    TMainForm1& Form() { return *form_; }

    AppSettings Settings;
    PortSession Port;
    ConfigData Config;
    LiveState Live;
    EngineEvents Events;
    TransferEngine Engine;

private:
    PrintingPresenter presenter_;
    std::unique_ptr<TMainForm1> form_;
};

}  // namespace voskar::bench
