#include "edit_keeper.h"

#include <QDir>
#include <QStatusBar>

#include <algorithm>
#include <string>

#include "edit_status.h"
#include "elided_label.h"
#include "engine_events.h"
#include "history_names.h"
#include "transfer_engine.h"
#include "unsaved_offer.h"
#include "xdg_folders.h"

namespace voskar {

namespace {

constexpr const char* ModuleOriginText = "načteno z modulu";

bool SameConfiguration(const ImageBytes& a, const ImageBytes& b)
{
    return std::equal(a.begin(), a.begin() + ConfigSize, b.begin());
}

QString OfferTextOf(const FoundCopy& found)
{
    QString text = QStringLiteral("Neuložené změny z ") + found.Written.toString(QStringLiteral("d. M. yyyy H:mm"));
    const CopyOrigin& origin = found.Copy.Origin;
    if (origin.FromModule) {
        text += QStringLiteral(" — ") + QString::fromUtf8(ModuleOriginText);
    } else if (!origin.FileName.empty()) {
        text += QStringLiteral(" — ") + QString::fromStdString(origin.FileName);
    }
    return text;
}

}  // namespace

EditKeeper::EditKeeper(ConfigData& config, EditStatus& status, const TransferEngine& engine, const EngineEvents& events,
                       QStatusBar& statusBar, const KeptFolders& folders, QObject* parent)
    : QObject(parent),
      config_(config),
      status_(status),
      engine_(engine),
      stateFolder_(folders.State.isEmpty() ? StateFolder() : folders.State),
      fallbackFolder_(folders.Fallback.isEmpty() ? FallbackStateFolder() : folders.Fallback),
      history_(folders.History.isEmpty() ? HistoryFolder() : folders.History)
{
    copyDue_.setSingleShot(true);
    copyDue_.setInterval(CopyDelayMs);
    connect(&copyDue_, &QTimer::timeout, this, &EditKeeper::WriteCopy);
    connect(&events, &EngineEvents::flowEnded, this, &EditKeeper::FlowEnded);

    offerBar_ = new UnsavedOffer(&statusBar);
    connect(offerBar_, &UnsavedOffer::restoreRequested, this, &EditKeeper::Restore);
    connect(offerBar_, &UnsavedOffer::discardRequested, this, &EditKeeper::Discard);
    statusBar.addWidget(offerBar_, 6);  // read first: the file and the connection shorten before it
    LBuchovani1 = new ElidedLabel(Qt::ElideRight, &statusBar);
    LBuchovani1->setObjectName(QStringLiteral("LBuchovani1"));
    LBuchovani1->hide();
    statusBar.addWidget(LBuchovani1, 2);
    noticeShown_ = new QTimer(this);
    noticeShown_->setObjectName(QStringLiteral("noticeShown"));
    noticeShown_->setSingleShot(true);
    noticeShown_->setInterval(NoticeShownMs);
    connect(noticeShown_, &QTimer::timeout, this, &EditKeeper::ShowNotices);

    FindOffer();
}

EditKeeper::~EditKeeper()
{
    Flush();
}

void EditKeeper::FindOffer()
{
    // The state folder first, then the fallback place. A copy that cannot be used is set aside,
    // and the next place looked at.
    for (const bool fallback : {false, true}) {
        const auto take = [&] {
            return fallback ? UnsavedCopySlot::TakePrivate(fallbackFolder_, true)
                            : UnsavedCopySlot::Take(stateFolder_, true);
        };
        while (std::unique_ptr<UnsavedCopySlot> slot = take()) {
            offer_ = slot->Read();
            if (offer_) {
                offered_ = std::move(slot);
                offerBar_->Offer(OfferTextOf(*offer_));
                return;
            }
            if (!slot->SetAside()) {
                offered_ = std::move(slot);  // held, so that this window never writes over it
                return;
            }
        }
    }
}

void EditKeeper::EndOffer()
{
    offer_.reset();
    offered_.reset();
    offerBar_->hide();
}

void EditKeeper::StatusChanged()
{
    if (status_.Unsaved()) {
        unsaved_ = true;
        unsavedImage_ = config_.ModuleImage();
        origin_ = {status_.FromModule(), status_.FileName()};
        // Started by the first edit of a run of them, so that the copy is never more than this
        // late, however fast the edits come.
        if (!copyDue_.isActive()) {
            copyDue_.start();
        }
        return;
    }
    // A save leaves the configuration as it was; a load or a read that brought another one has
    // dropped the unsaved edits, which the history keeps.
    if (unsaved_ && !SameConfiguration(unsavedImage_, config_.ModuleImage())) {
        Keep(HistoryReplacedKind, unsavedImage_);
    }
    unsaved_ = false;
    copyDue_.stop();
    if (own_) {
        own_->Remove();
    }
    if (fallback_) {
        fallback_->Remove();
    }
    SetCopyKept(true);  // nothing unsaved: nothing is missing
}

void EditKeeper::Flush()
{
    if (copyDue_.isActive()) {
        copyDue_.stop();
        WriteCopy();
    }
}

void EditKeeper::WriteCopy()
{
    if (!unsaved_) {
        return;
    }
    if (!own_) {
        own_ = UnsavedCopySlot::Take(stateFolder_, false);
    }
    if (own_ && own_->Write(unsavedImage_, origin_)) {
        if (fallback_) {
            fallback_->Remove();  // older now: it must not be offered in this one's place
        }
        SetCopyKept(true);
        return;
    }
    // A full state folder, or none to be made: the edits are kept in the user's private fallback
    // place, from where the next start offers them as well.
    if (!fallback_) {
        fallback_ = UnsavedCopySlot::TakePrivate(fallbackFolder_, false);
    }
    if (fallback_ && fallback_->Write(unsavedImage_, origin_)) {
        if (own_) {
            own_->Remove();  // older now, and found first at the next start
        }
        SetCopyKept(true);
        Notice(CopyKeptElsewhereText(fallbackFolder_, stateFolder_), copyNoticeGiven_);
        return;
    }
    SetCopyKept(false);
}

bool EditKeeper::HoldsOwnCopy() const
{
    return (own_ && own_->HoldsCopy()) || (fallback_ && fallback_->HoldsCopy());
}

void EditKeeper::Restore()
{
    if (!offer_) {
        return;
    }
    const KeptCopy copy = offer_->Copy;
    // Edits made meanwhile give way to the copy, as to a loaded file.
    if (unsaved_ && !SameConfiguration(unsavedImage_, copy.Image)) {
        Keep(HistoryReplacedKind, unsavedImage_);
    }
    unsaved_ = false;
    config_.SetImage(copy.Image);
    if (copy.Origin.FromModule) {
        status_.ReadFromModule();
    } else {
        status_.FileLoaded(copy.Origin.FileName);
    }
    status_.Edited();
    emit restored();
    // This window's own copy is on disk before the offered one goes; until then the offered one
    // stays for the next start.
    StatusChanged();
    copyDue_.stop();
    WriteCopy();
    if (HoldsOwnCopy()) {
        offered_->Remove();
    }
    EndOffer();
}

void EditKeeper::Discard()
{
    if (!offer_) {
        return;
    }
    if (!Keep(HistoryDiscardedKind, offer_->Copy.Image) || !offered_->Remove()) {
        offered_->SetAside();  // never lost: the history could not take it
    }
    EndOffer();
}

QString EditKeeper::PrepareHistoryFolder() const
{
    QDir().mkpath(history_.Folder());
    return history_.Folder();
}

void EditKeeper::FlowEnded(Flow flow, bool succeeded)
{
    // A flow that failed or was cancelled keeps nothing.
    if (!succeeded) {
        return;
    }
    if (const std::optional<FlowImage> kept = CompletedFlowImage(flow, engine_, config_)) {
        Keep(kept->Kind, kept->Image);
    }
}

bool EditKeeper::Keep(std::string_view kind, const ImageBytes& image)
{
    const QString path = history_.Keep(kind, image);
    if (path.isEmpty()) {
        Notice(HistoryNotKeptText(history_.Folder()), historyNoticeGiven_);
        return false;
    }
    emit kept(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())), path);
    return true;
}

void EditKeeper::Notice(const QString& text, bool& given)
{
    // Once a run: a folder that cannot be written stays so, and the tool works on without it.
    if (given) {
        return;
    }
    given = true;
    notice_ = text;
    noticeShown_->start();
    ShowNotices();
}

void EditKeeper::SetCopyKept(bool kept)
{
    // Unsaved edits with no copy anywhere are lost by the exit, which asks nothing: said for as
    // long as it is so.
    notKeptNotice_ = kept ? QString() : CopyNotKeptText(stateFolder_);
    ShowNotices();
}

void EditKeeper::ShowNotices()
{
    if (!LBuchovani1) {
        return;  // the copy due at the close is written; there is nothing left to say it on
    }
    const QString text = noticeShown_->isActive() ? notice_ : notKeptNotice_;
    LBuchovani1->setText(text);
    LBuchovani1->setToolTip(text);
    LBuchovani1->setVisible(!text.isEmpty());
}

}  // namespace voskar
