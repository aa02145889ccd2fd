#pragma once

// The benchmarks' message boxes: a start-up warning of a missing port would wait for a click;
// here it is only printed, and a question is answered Cancel.

#include <QString>

#include <cstdio>

#include "message_presenter.h"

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

}  // namespace voskar::bench
