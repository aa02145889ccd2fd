#pragma once

// What the main window's commands that talk to the module share: the port tried again before each
// and the connection shown, a flow started and followed in the status line, or why none started.

#include <QDateTime>

#include <optional>

#include "transfer_engine.h"

namespace voskar {

class AppSettings;
class PortSession;
class StatusLine;

// "Obsah modulu není znám, ...": a store of changes without a known module image.
inline constexpr const char* NoKnownImageText = "Obsah modulu není znám, načtěte nejprve data z modulu";

class ModuleCommands {
public:
    // The store dialog's "Po uložení ověřit" is read from the settings here.
    ModuleCommands(PortSession& port, TransferEngine& engine, StatusLine& status, AppSettings& settings);

    // Opens COMn and shows the connection. The number counts, and is saved at exit, even when its
    // port does not open; false then, with the warning in the port's FailureText().
    bool OpenPort(int portNumber);
    // Another port chosen: a module image learnt over the old one no longer counts. A running
    // exchange goes on over the new port, which may lead to another module.
    bool ChangePort(int portNumber);
    // Before a module command: a port that is not open (never opened, or its device was lost) is
    // tried again, so that plugging the adapter back in is enough.
    void EnsurePort();
    void CheckConnection();  // every tick: a port that closed itself lost its device

    // Since when the tool knows what the module holds: the moment its known image stopped being
    // empty, or the last read or whole verify that proved it; nothing while nothing is known.
    // A module swapped since then on the same line goes unnoticed until the next verify.
    std::optional<QDateTime> KnownSince();

    void Identify();
    void Read();
    void Verify();
    // route: the selected route, for a store of one route. Returns what the engine answered.
    StoreStart Store(StoreScopeValue scope, int route);
    // The simulation window drives the module itself, so it opens only while no exchange runs:
    // true, with the reason in the status line, while one does.
    bool RefuseWhileBusy();
    // "Po uložení ověřit" as the store dialog last left it; a change is written to the settings.
    bool VerifyAfterStore() const { return verifyAfterStore_; }
    void SetVerifyAfterStore(bool verify);
    // The protocol has no checksum: reading back what was written is the only proof, so a store
    // that succeeded is verified when VerifyAfterStore() is set.
    void RunEnded(Flow flow, bool succeeded);

private:
    void ShowConnection();
    void Follow(Flow flow, bool started);
    void ShowBusy();  // a module command did nothing because an exchange runs: which one
    void NoteKnownImage();

    PortSession& port_;
    TransferEngine& engine_;
    StatusLine& status_;
    AppSettings& settings_;
    bool verifyAfterStore_;
    std::optional<QDateTime> knownSince_;
};

}  // namespace voskar
