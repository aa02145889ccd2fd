#pragma once

// The test window: sets point machines, relays and signals by hand through the engine's
// send-once state, and shows the module's inputs from the engine's status poll.

#include <QDialog>

#include "window_context.h"

namespace voskar {

class TManualForm2 final : public QDialog {
    Q_OBJECT

public:
    explicit TManualForm2(const WindowContext& context, QWidget* parent = nullptr);

private:
    TransferEngine& engine_;
    LiveState& live_;
};

}  // namespace voskar
