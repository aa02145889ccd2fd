#pragma once

// Every message box of the program goes through one presenter, which the main window is given.
// The application uses modal QMessageBoxes; tests give one that records what would be shown.

#include <QString>

class QWidget;

namespace voskar {

inline constexpr const char* AppTitle = "Voskar CFG";  // the title of plain boxes

enum class MessageKind {
    Warning,      // warning icon, title "Warning"
    Information,  // information icon, title "Information"
    Plain,        // no icon, titled with the application title
};

QString MessageTitle(MessageKind kind);

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a box with one OK button and returns when the user has closed it. A non-empty detail
    // goes into the box's expandable detail text.
    virtual void Show(QWidget* parent, MessageKind kind, const QString& text, const QString& detail = {}) = 0;
};

class BoxPresenter final : public MessagePresenter {
public:
    void Show(QWidget* parent, MessageKind kind, const QString& text, const QString& detail = {}) override;
};

}  // namespace voskar
