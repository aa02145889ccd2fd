#pragma once

// The main window's status line: the configuration's file name with the unsaved mark and what
// its load said of it, the transfer that runs or how the last one ended, the button that cancels it, why a module
// command did nothing, and the connection. When room is short, the file and the connection give way first; the
// transfer's text is never shortened.

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>

#include <optional>

#include "transfer_status.h"

class QLabel;
class QPushButton;

namespace voskar {

class StatusLine final : public QStatusBar {
    Q_OBJECT

public:
    // secondsPerTick: the engine's tick, from which the time left is estimated before a byte is done.
    StatusLine(const TransferEngine& engine, double secondsPerTick, QWidget* parent = nullptr);

    void ShowFile(const QString& text);
    // What the last load said of its file ("Soubor načten s výhradami: ..."), beside the file's
    // name; nothing shows for an empty text.
    void ShowLoadNote(const QString& text);
    void ShowConnection(const QString& text);
    // What the route checks found ("Kontrola: 1 chyba, 0 upozornění"); a click asks for their
    // list. Nothing shows for an empty text.
    void ShowChecks(const QString& text);
    // Why a command that talks to the module did nothing ("Modul je zaneprázdněn: ..."): shown
    // beside the transfer for a while, or until the next transfer starts.
    void ShowRefusal(const QString& text);
    QString RefusalText() const;  // empty when none is shown

    // Follows a flow that the engine has just started: its progress at every tick, its result
    // once it ends. The cancel button shows meanwhile.
    void BeginRun(const TransferRun& run);
    void ShowRunningTransfer();
    // When flow is the one followed: shows how it ended and gives the run back.
    std::optional<TransferRun> EndRun(Flow flow, bool succeeded);
    // How a command that needed no transfer ended ("Modul již obsahuje tuto konfiguraci"), where
    // a transfer's result would show.
    void ShowOutcome(const QString& text);

signals:
    void cancelRequested();
    void checksRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowTransferText(const QString& text);
    void FitRefusal();

    const TransferEngine& engine_;
    double secondsPerTick_;
    std::optional<TransferRun> run_;
    QElapsedTimer runClock_;

    QLabel* LBsoubor1 = nullptr;
    QLabel* LBnacteni1 = nullptr;
    QPushButton* BTkontrola1 = nullptr;
    QLabel* LBprenos1 = nullptr;
    QPushButton* BTzrusit1 = nullptr;
    QLabel* LBodmitnuto1 = nullptr;
    QTimer refusalShown_;
    QLabel* LBspojeni1 = nullptr;
};

}  // namespace voskar
