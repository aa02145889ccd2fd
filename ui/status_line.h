#pragma once

// The main window's status line: the configuration's file name with the unsaved mark, the
// transfer that runs or how the last one ended, the button that cancels it, and the connection.

#include <QElapsedTimer>
#include <QStatusBar>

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
    void ShowConnection(const QString& text);

    // Follows a flow that the engine has just started: its progress at every tick, its result
    // once it ends. The cancel button shows meanwhile.
    void BeginRun(const TransferRun& run);
    void ShowRunningTransfer();
    // When flow is the one followed: shows how it ended and gives the run back.
    std::optional<TransferRun> EndRun(Flow flow, bool succeeded);

signals:
    void cancelRequested();

private:
    const TransferEngine& engine_;
    double secondsPerTick_;
    std::optional<TransferRun> run_;
    QElapsedTimer runClock_;

    QLabel* LBsoubor1 = nullptr;
    QLabel* LBprenos1 = nullptr;
    QPushButton* BTzrusit1 = nullptr;
    QLabel* LBspojeni1 = nullptr;
};

}  // namespace voskar
