// The main window's module commands: the port before each, the flow they start and its refusals.

#include "module_commands.h"

#include <QString>

#include <optional>

#include "app_settings.h"
#include "port_session.h"
#include "status_line.h"
#include "transfer_status.h"

namespace voskar {

ModuleCommands::ModuleCommands(PortSession& port, TransferEngine& engine, StatusLine& status, AppSettings& settings)
    : port_(port),
      engine_(engine),
      status_(status),
      settings_(settings),
      verifyAfterStore_(settings.ReadVerifyAfterStore())
{}

bool ModuleCommands::OpenPort(int portNumber)
{
    const bool opened = port_.OpenNumber(portNumber);
    ShowConnection();
    return opened;
}

bool ModuleCommands::ChangePort(int portNumber)
{
    engine_.ForgetKnownImage();
    return OpenPort(portNumber);
}

void ModuleCommands::EnsurePort()
{
    if (!port_.IsOpen()) {
        port_.EnsureOpen();
        ShowConnection();
    }
}

void ModuleCommands::CheckConnection()
{
    if (port_.CheckLost()) {
        ShowConnection();
    }
    NoteKnownImage();
}

std::optional<QDateTime> ModuleCommands::KnownSince()
{
    NoteKnownImage();
    return knownSince_;
}

void ModuleCommands::NoteKnownImage()
{
    // The engine forgets the image whenever another module may be on the line; it learns it
    // only through flows, which take many ticks: a tick's look sees every change.
    if (engine_.Known().Empty()) {
        knownSince_.reset();
    } else if (!knownSince_) {
        knownSince_ = QDateTime::currentDateTime();
    }
}

void ModuleCommands::ShowConnection()
{
    status_.ShowConnection(port_.ConnectionText());
}

void ModuleCommands::Identify()
{
    EnsurePort();
    Follow(Flow::Identify, engine_.StartIdentify());
}

void ModuleCommands::Read()
{
    EnsurePort();
    Follow(Flow::Read, engine_.StartRead());
}

void ModuleCommands::Verify()
{
    EnsurePort();
    Follow(Flow::Verify, engine_.StartVerify());
}

void ModuleCommands::Follow(Flow flow, bool started)
{
    if (started) {
        status_.BeginRun({flow});
    } else {
        ShowBusy();
    }
}

StoreStart ModuleCommands::Store(StoreScopeValue scope, int route)
{
    EnsurePort();
    // The engine refuses a store while it is busy and one over an undefined or too large range.
    const StoreStart started = engine_.StartStore(scope, route);
    switch (started) {
    case StoreStart::Started:
        status_.BeginRun({Flow::Store, scope, route});
        break;
    case StoreStart::Busy:  // the dialog was open while a transfer ran: its choice is dropped
        ShowBusy();
        break;
    case StoreStart::NothingToStore:
        status_.ShowOutcome(QString::fromUtf8(NothingToStoreText));
        break;
    case StoreStart::NoKnownImage:  // the port was reopened after the dialog showed the item
        status_.ShowRefusal(QString::fromUtf8(NoKnownImageText));
        break;
    case StoreStart::NoScope:      // the dialog's Store stays disabled until a scope is chosen
    case StoreStart::BeyondImage:  // the engine has warned
        break;
    }
    return started;
}

bool ModuleCommands::RefuseWhileBusy()
{
    if (engine_.Busy()) {
        ShowBusy();
        return true;
    }
    return false;
}

void ModuleCommands::SetVerifyAfterStore(bool verify)
{
    if (verify != verifyAfterStore_) {
        verifyAfterStore_ = verify;
        settings_.WriteVerifyAfterStore(verify);
    }
}

void ModuleCommands::RunEnded(Flow flow, bool succeeded)
{
    const std::optional<TransferRun> ended = status_.EndRun(flow, succeeded);
    NoteKnownImage();
    // A completed read or verify of everything has just proved the whole image.
    if (ended && succeeded && (flow == Flow::Read || (flow == Flow::Verify && !ended->storedRangeVerify)) &&
        !engine_.Known().Empty()) {
        knownSince_ = QDateTime::currentDateTime();
    }
    if (ended && ended->flow == Flow::Store && succeeded && verifyAfterStore_ && engine_.StartVerifyStored()) {
        status_.BeginRun({Flow::Verify, StoreScopeValue::None, 0, true});
    }
}

void ModuleCommands::ShowBusy()
{
    status_.ShowRefusal(QString::fromStdString(BusyText(engine_)));
}

}  // namespace voskar
