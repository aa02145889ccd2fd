// The main window's status line: what it shows of the file, the transfer and the connection.

#include "status_line.h"

#include <QPushButton>

#include "elided_label.h"

namespace voskar {

StatusLine::StatusLine(const TransferEngine& engine, double secondsPerTick, QWidget* parent)
    : QStatusBar(parent), engine_(engine), secondsPerTick_(secondsPerTick)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);

    LBsoubor1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBsoubor1->setObjectName(QStringLiteral("LBsoubor1"));
    LBprenos1 = new ElidedLabel(Qt::ElideRight, this);
    LBprenos1->setObjectName(QStringLiteral("LBprenos1"));
    BTzrusit1 = new QPushButton(QStringLiteral("Zrušit"), this);
    BTzrusit1->setObjectName(QStringLiteral("BTzrusit1"));
    BTzrusit1->setToolTip(QStringLiteral("Ukončit přenos (Esc)"));
    BTzrusit1->setAutoDefault(false);
    BTzrusit1->hide();
    connect(BTzrusit1, &QPushButton::clicked, this, &StatusLine::cancelRequested);
    LBspojeni1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBspojeni1->setObjectName(QStringLiteral("LBspojeni1"));

    addWidget(LBsoubor1, 1);
    addWidget(LBprenos1, 3);
    addWidget(BTzrusit1);
    addPermanentWidget(LBspojeni1, 1);
}

void StatusLine::ShowFile(const QString& text)
{
    LBsoubor1->setText(text);
}

void StatusLine::ShowConnection(const QString& text)
{
    LBspojeni1->setText(text);
}

void StatusLine::BeginRun(const TransferRun& run)
{
    run_ = run;
    runClock_.start();
    BTzrusit1->show();
    ShowRunningTransfer();
}

void StatusLine::ShowRunningTransfer()
{
    if (!run_ || !engine_.RunningFlow()) {
        return;
    }
    const QString text = run_->flow == Flow::Identify
                             ? QString::fromStdString(TransferTitle(*run_))
                             : QString::fromStdString(TransferRunningText(
                                   *run_, engine_.TransferStart(), engine_.TransferAddress(), engine_.TransferEnd(),
                                   runClock_.elapsed() / 1000.0, secondsPerTick_));
    if (LBprenos1->text() != text) {
        LBprenos1->setText(text);
    }
}

std::optional<TransferRun> StatusLine::EndRun(Flow flow, bool succeeded)
{
    if (!run_ || run_->flow != flow) {
        return std::nullopt;
    }
    TransferEnd end;
    end.outcome = succeeded             ? FlowOutcome::Succeeded
                  : engine_.Cancelled() ? FlowOutcome::Cancelled
                                        : FlowOutcome::Failed;
    end.first = engine_.TransferStart();
    end.address = engine_.TransferAddress();
    end.last = engine_.TransferEnd();
    end.elapsedSeconds = runClock_.elapsed() / 1000.0;
    end.verifyMatch = engine_.VerifyMatch();
    end.differences = static_cast<int>(engine_.VerifyDifferences().size());
    LBprenos1->setText(QString::fromStdString(TransferEndedText(*run_, end)));
    BTzrusit1->hide();
    const TransferRun ended = *run_;
    run_.reset();
    return ended;
}

}  // namespace voskar
