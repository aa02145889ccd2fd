#pragma once

// Every message box of the program goes through one presenter, which the windows are given.
// The application uses modal QMessageBoxes; tests give one that records what would be shown and
// answers questions from a script.

#include <QString>
#include <QStringList>

class QWidget;

namespace voskar {

inline constexpr const char* AppTitle = "Voskar CFG";  // the title of plain boxes

enum class MessageKind {
    Warning,      // warning icon, title "Warning"
    Information,  // information icon, title "Information"
    Plain,        // no icon, titled with the application title
};

// The buttons a box offers, and the one the user pressed. Closing a box by its close box or
// Escape counts as Cancel where Cancel is offered.
enum class MessageButtons { Ok, OkCancel, Cancel };
enum class MessageAnswer { Ok, Cancel };

QString MessageTitle(MessageKind kind);

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a box with one OK button and returns when the user has closed it. A non-empty detail
    // goes into the box's expandable detail text.
    virtual void Show(QWidget* parent, MessageKind kind, const QString& text, const QString& detail = {}) = 0;
    // Shows a box with the given buttons and returns the one pressed.
    virtual MessageAnswer Ask(QWidget* parent, MessageKind kind, const QString& text, MessageButtons buttons) = 0;
    // A question whose answers are named (buttons, the first the default): the index of the
    // one pressed, or -1 when the box was closed by Escape or its close box, which decides
    // nothing. A presenter that cannot name buttons decides nothing.
    virtual int Choose(QWidget* /*parent*/, MessageKind /*kind*/, const QString& /*text*/,
                       const QStringList& /*buttons*/)
    {
        return -1;
    }
};

class BoxPresenter final : public MessagePresenter {
public:
    void Show(QWidget* parent, MessageKind kind, const QString& text, const QString& detail = {}) override;
    MessageAnswer Ask(QWidget* parent, MessageKind kind, const QString& text, MessageButtons buttons) override;
    int Choose(QWidget* parent, MessageKind kind, const QString& text, const QStringList& buttons) override;
};

}  // namespace voskar
