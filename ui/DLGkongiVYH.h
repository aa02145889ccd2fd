#pragma once

// The peripheral dialog: point machines, relays, inputs and indicator relays, decoded from the
// peripheral block of the image when shown and written back on OK.

#include <QDialog>

#include "window_context.h"

namespace voskar {

class TFormKonfVYH2 final : public QDialog {
    Q_OBJECT

public:
    explicit TFormKonfVYH2(const WindowContext& context, QWidget* parent = nullptr);

    // exec() returns Accepted only when OK wrote the block into the image.

private:
    ConfigData& config_;
    MessagePresenter& presenter_;
};

}  // namespace voskar
