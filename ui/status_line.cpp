// The main window's status line: what it shows of the file, the transfer and the connection.

#include "status_line.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

#include "elided_label.h"

namespace voskar {

namespace {
// Long enough to be read after a click that seemed to do nothing.
constexpr int RefusalShownMs = 8000;
}  // namespace

StatusLine::StatusLine(const TransferEngine& engine, double secondsPerTick, QWidget* parent)
    : QStatusBar(parent), engine_(engine), secondsPerTick_(secondsPerTick)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);

    LBsoubor1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBsoubor1->setObjectName(QStringLiteral("LBsoubor1"));
    LBnacteni1 = new ElidedLabel(Qt::ElideRight, this);
    LBnacteni1->setObjectName(QStringLiteral("LBnacteni1"));
    LBnacteni1->hide();
    BTkontrola1 = new QPushButton(this);
    BTkontrola1->setObjectName(QStringLiteral("BTkontrola1"));
    BTkontrola1->setFlat(true);
    BTkontrola1->setAutoDefault(false);
    BTkontrola1->setToolTip(QStringLiteral("Kontrola cest…"));
    BTkontrola1->hide();
    connect(BTkontrola1, &QPushButton::clicked, this, &StatusLine::checksRequested);
    // A plain label asks for its whole text as its least width, so the neighbours give way
    // before the end of a result ("... modul obsahuje část nové konfigurace") is lost.
    LBprenos1 = new QLabel(this);
    LBprenos1->setObjectName(QStringLiteral("LBprenos1"));
    LBprenos1->setTextFormat(Qt::PlainText);
    BTzrusit1 = new QPushButton(QStringLiteral("Zrušit"), this);
    BTzrusit1->setObjectName(QStringLiteral("BTzrusit1"));
    BTzrusit1->setToolTip(QStringLiteral("Ukončit přenos (Esc)"));
    BTzrusit1->setAutoDefault(false);
    BTzrusit1->hide();
    connect(BTzrusit1, &QPushButton::clicked, this, &StatusLine::cancelRequested);
    // Beside the longest transfer texts there is no room for the whole refusal at 768 pixels: its
    // head stays, the rest is shortened once the file and the connection have given way (FitRefusal).
    LBodmitnuto1 = new ElidedLabel(Qt::ElideRight, this);
    LBodmitnuto1->setObjectName(QStringLiteral("LBodmitnuto1"));
    LBodmitnuto1->hide();
    refusalShown_.setSingleShot(true);
    refusalShown_.setInterval(RefusalShownMs);
    connect(&refusalShown_, &QTimer::timeout, this, [this] { ShowRefusal(QString()); });
    LBspojeni1 = new ElidedLabel(Qt::ElideMiddle, this);
    LBspojeni1->setObjectName(QStringLiteral("LBspojeni1"));
    LBspojeni1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);  // at the line's end, however wide its part

    addWidget(LBsoubor1, 1);
    addWidget(LBnacteni1, 6);
    addWidget(BTkontrola1);
    addWidget(LBprenos1, 3);
    addWidget(BTzrusit1);
    addWidget(LBodmitnuto1, 2);
    addPermanentWidget(LBspojeni1, 1);
    LBprenos1->hide();  // until a transfer has something to say
}

void StatusLine::ShowFile(const QString& text)
{
    LBsoubor1->setText(text);
}

void StatusLine::ShowLoadNote(const QString& text)
{
    LBnacteni1->setText(text);
    LBnacteni1->setVisible(!text.isEmpty());
    FitRefusal();
}

void StatusLine::ShowChecks(const QString& text)
{
    BTkontrola1->setText(text);
    BTkontrola1->setAccessibleName(text);
    BTkontrola1->setVisible(!text.isEmpty());
    FitRefusal();
}

void StatusLine::ShowConnection(const QString& text)
{
    LBspojeni1->setText(text);
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    FitRefusal();
}

void StatusLine::FitRefusal()
{
    if (LBodmitnuto1->isHidden()) {
        return;
    }
    // The layout shortens every part a little; the refusal should keep all the room that the
    // file, its load note and the connection can give. So its least width is what is left with them at their least.
    const QFontMetrics metrics = LBodmitnuto1->fontMetrics();
    const int head = metrics.horizontalAdvance(QStringLiteral("Modul je zaneprázdněn…"));
    // Laid out first with the refusal at its head only, so that nothing overflows: then the
    // widths add up to the line's, and what is left over is spacing and margins.
    LBodmitnuto1->setMinimumWidth(head);
    layout()->activate();
    int used = 0;
    int others = 0;
    for (QWidget* part : std::initializer_list<QWidget*>{LBsoubor1, LBnacteni1, BTkontrola1, LBprenos1, BTzrusit1,
                                                         LBodmitnuto1, LBspojeni1}) {
        if (part->isHidden()) {
            continue;
        }
        used += part->width();
        if (part != LBodmitnuto1) {
            const bool givesWay = part == LBsoubor1 || part == LBnacteni1 || part == LBspojeni1;
            others += givesWay ? part->minimumSizeHint().width() : part->sizeHint().width();
        }
    }
    const int margins = std::max(0, width() - used);  // spacing and margins, as laid out now
    const int whole = metrics.horizontalAdvance(LBodmitnuto1->text()) + 1;
    const int room = width() - others - margins;
    const int least = std::clamp(room, head, std::max(head, whole));
    LBodmitnuto1->setMinimumWidth(least);
    layout()->activate();
}

void StatusLine::ShowRefusal(const QString& text)
{
    // Showing a widget lays out the whole window at once: a least width left from an earlier,
    // shorter transfer text would widen the window before FitRefusal could correct it.
    LBodmitnuto1->setMinimumWidth(0);
    LBodmitnuto1->setText(text);
    LBodmitnuto1->setVisible(!text.isEmpty());
    FitRefusal();
    if (text.isEmpty()) {
        refusalShown_.stop();
    } else {
        refusalShown_.start();
    }
}

QString StatusLine::RefusalText() const
{
    return LBodmitnuto1->text();
}

void StatusLine::BeginRun(const TransferRun& run)
{
    ShowRefusal(QString());  // a new transfer makes an earlier refusal old news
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
    // Counted in bytes: a store of changes skips addresses.
    const QString text = run_->flow == Flow::Identify
                             ? QString::fromStdString(TransferTitle(*run_))
                             : QString::fromStdString(TransferRunningText(
                                   *run_, 0, engine_.LoopDone(), engine_.LoopLength() - 1, runClock_.elapsed() / 1000.0,
                                   SecondsPerByte(engine_.ReplyPaced(), secondsPerTick_)));
    if (LBprenos1->text() != text) {
        ShowTransferText(text);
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
    end.bytes = engine_.LoopLength();
    BTzrusit1->hide();
    ShowTransferText(QString::fromStdString(TransferEndedText(*run_, end)));
    const TransferRun ended = *run_;
    run_.reset();
    return ended;
}

void StatusLine::ShowOutcome(const QString& text)
{
    if (run_) {
        return;  // the transfer that runs keeps its line
    }
    ShowRefusal(QString());
    ShowTransferText(text);
}

void StatusLine::ShowTransferText(const QString& text)
{
    // An empty part would still take its share of the line from the file's name.
    LBprenos1->setText(text);
    LBprenos1->setVisible(!text.isEmpty());
    FitRefusal();
}

}  // namespace voskar
