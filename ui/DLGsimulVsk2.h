#pragma once

// The partner simulation: plays module No. 2 every 600 ms through the engine's simulation states
// and shows what the module asks for.

#include <QDialog>

#include "window_context.h"

namespace voskar {

class TSimulForm1 final : public QDialog {
    Q_OBJECT

public:
    // developerMode shows the track and request controls, as the settings say at start-up.
    TSimulForm1(const WindowContext& context, bool developerMode, QWidget* parent = nullptr);

private:
    TransferEngine& engine_;
    LiveState& live_;
    bool developerMode_ = false;
};

}  // namespace voskar
