#pragma once

// How the main window shows the engine's notices: a message box, and for a verify that found
// differences, the readable difference report in the box's details.

#include <QString>

#include "transfer_engine.h"

class QWidget;

namespace voskar {

class MessagePresenter;

void ShowEngineNotice(MessagePresenter& presenter, QWidget* parent, NoticeKind kind, NoticeId id, const QString& text,
                      const TransferEngine& engine, const ConfigData& config);

}  // namespace voskar
