#pragma once

// The transfer engine's listener as Qt signals. The engine calls it from inside Tick(); whoever
// shows a box for noticeRaised must connect with Qt::QueuedConnection, so that the box opens after
// the tick has returned and the engine's timer goes on firing behind it.

#include <QObject>
#include <QString>

#include <string>

#include "transfer_engine.h"

namespace voskar {

class EngineEvents final : public QObject, public EngineListener {
    Q_OBJECT

public:
    explicit EngineEvents(QObject* parent = nullptr);

    void VersionTextChanged(const std::string& text) override;
    void CapacityTextChanged(const std::string& text) override;
    void ProgressShown(bool shown) override;
    void ProgressChanged(int position) override;
    void Notice(NoticeKind kind, NoticeId id, const std::string& text) override;
    void ReadCompleted() override;
    void FlowEnded(Flow flow, bool succeeded) override;
    void StatusReplyTaken() override;

signals:
    void versionTextChanged(const QString& text);
    void capacityTextChanged(const QString& text);
    void progressShown(bool shown);
    void progressChanged(int position);
    void noticeRaised(voskar::NoticeKind kind, voskar::NoticeId id, const QString& text);
    void readCompleted();
    void flowEnded(voskar::Flow flow, bool succeeded);
    void statusReplyTaken();
};

}  // namespace voskar

Q_DECLARE_METATYPE(voskar::NoticeKind)
Q_DECLARE_METATYPE(voskar::NoticeId)
Q_DECLARE_METATYPE(voskar::Flow)
