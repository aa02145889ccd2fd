#pragma once

// Keeps the user's work: a copy of the unsaved configuration in the state folder (in a folder
// private to the user elsewhere when the state folder takes nothing), written within 2 s of every
// accepted edit and removed once the configuration is saved to a file; the copy a previous run
// left, offered back in the status line; and the module history, which gets every
// completed read, verify and store, and the unsaved edits that a load or a read replaced. The
// written flows stay as they are: nothing here asks a question.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string_view>

#include "kept_copy.h"
#include "module_history.h"
#include "unsaved_copy.h"
#include "vsk_var1.h"

class QLabel;
class QStatusBar;

namespace voskar {

class EditStatus;
class EngineEvents;
class UnsavedOffer;

// Where the work is kept; an empty folder stands for its XDG folder (the fallback: see
// FallbackStateFolder).
struct KeptFolders {
    QString State;
    QString History;
    QString Fallback = {};  // for the copy when the state folder takes nothing (full, or not to be made)
};

inline constexpr int CopyDelayMs = 500;  // an edit's copy is on disk this long after it
// How long the status line says that a folder takes nothing; that no copy of unsaved edits can be
// kept anywhere it says for as long as they are unsaved.
inline constexpr int NoticeShownMs = 30000;

class EditKeeper final : public QObject {
    Q_OBJECT

public:
    // The offer of a copy left by an earlier run appears in statusBar at once.
    EditKeeper(ConfigData& config, EditStatus& status, const TransferEngine& engine, const EngineEvents& events,
               QStatusBar& statusBar, const KeptFolders& folders, QObject* parent = nullptr);
    ~EditKeeper() override;  // a copy that is due is written

    // To be called after every change of the edit status. An edit makes a copy due; a save, a load
    // or a read removes it, and a load or a read that replaced unsaved edits keeps them in the
    // history first.
    void StatusChanged();
    // Writes a copy that is due now.
    void Flush();

    // The history folder, made if it is missing, for the load dialog to open in.
    QString PrepareHistoryFolder() const;
    // Keeps image in the history as kind; false (with the notice) when it could not.
    bool Keep(std::string_view kind, const ImageBytes& image);

public slots:
    void Restore();  // "Obnovit": the offered copy becomes the configuration, unsaved
    void Discard();  // "Zahodit": the offered copy goes into the history

signals:
    // The configuration and the edit status are those of the restored copy now.
    void restored();
    // image went into the history as kind, at path.
    void kept(const QString& kind, const QString& path);

private:
    void FindOffer();
    void EndOffer();
    void FlowEnded(Flow flow, bool succeeded);
    void WriteCopy();
    void Notice(const QString& text, bool& given);
    void SetCopyKept(bool kept);
    bool HoldsOwnCopy() const;
    void ShowNotices();

    ConfigData& config_;
    EditStatus& status_;
    const TransferEngine& engine_;
    QString stateFolder_;
    QString fallbackFolder_;
    ModuleHistory history_;

    bool unsaved_ = false;
    ImageBytes unsavedImage_{};  // the configuration as it was at the last edit
    CopyOrigin origin_;
    QTimer copyDue_;
    std::unique_ptr<UnsavedCopySlot> own_;       // where this window's copy goes
    std::unique_ptr<UnsavedCopySlot> fallback_;  // where it goes while the state folder takes nothing
    std::unique_ptr<UnsavedCopySlot> offered_;   // the copy on offer, held until it is taken or thrown away
    std::optional<FoundCopy> offer_;

    UnsavedOffer* offerBar_ = nullptr;
    QPointer<QLabel> LBuchovani1;    // gone before this when the window closes
    QTimer* noticeShown_ = nullptr;  // while it runs, notice_ is said
    QString notice_;                 // said for NoticeShownMs
    QString notKeptNotice_;          // said while unsaved edits have no copy anywhere
    bool copyNoticeGiven_ = false;
    bool historyNoticeGiven_ = false;
};

}  // namespace voskar
