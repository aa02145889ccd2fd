// The transfer engine's listener calls, passed on as Qt signals.

#include "engine_events.h"

#include <QMetaType>

namespace voskar {

// The three types are registered in the constructor, so registration is done before the engine can
// call any listener method on this object.
EngineEvents::EngineEvents(QObject* parent) : QObject(parent)
{
    // Queued connections carry these by value.
    qRegisterMetaType<voskar::NoticeKind>();
    qRegisterMetaType<voskar::NoticeId>();
    qRegisterMetaType<voskar::Flow>();
}

void EngineEvents::VersionTextChanged(const std::string& text)
{
    // Each listener call converts std::string to QString, reading it as UTF-8, and emits at once
    // on the engine's thread, inside its Tick().
    emit versionTextChanged(QString::fromStdString(text));
}

void EngineEvents::CapacityTextChanged(const std::string& text)
{
    emit capacityTextChanged(QString::fromStdString(text));
}

void EngineEvents::ProgressShown(bool shown)
{
    emit progressShown(shown);
}

void EngineEvents::ProgressChanged(int position)
{
    emit progressChanged(position);
}

void EngineEvents::Notice(NoticeKind kind, NoticeId id, const std::string& text)
{
    // A slot connected directly here would open its box inside the engine's tick, so box-showing
    // receivers connect with Qt::QueuedConnection.
    emit noticeRaised(kind, id, QString::fromStdString(text));
}

void EngineEvents::ReadCompleted()
{
    emit readCompleted();
}

void EngineEvents::FlowEnded(Flow flow, bool succeeded)
{
    emit flowEnded(flow, succeeded);
}

void EngineEvents::StatusReplyTaken()
{
    emit statusReplyTaken();
}

}  // namespace voskar
