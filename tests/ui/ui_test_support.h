#pragma once

// What the window tests share: a serial line that only records (fake_port.h), a presenter and a file chooser
// that answer at once, serial devices as a test lists them, a way to answer a modal dialog that a
// handler is about to open, and a fresh program (settings, the unsaved copy and the module
// history in a temporary folder, the objects main() creates, the main window).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "engine_events.h"
#include "fake_port.h"
#include "file_chooser.h"
#include "live_state.h"
#include "message_presenter.h"
#include "port_list.h"
#include "port_session.h"
#include "serial_port.h"
#include "throwaway_home.h"
#include "transfer_engine.h"
#include "voskarMain.h"
#include "vsk_var1.h"

namespace voskar::test {

// A timer interval that never runs out during a test: the test ticks the engine itself, if at all.
inline constexpr int NoTicks = 24 * 60 * 60 * 1000;

struct ShownMessage {
    MessageKind Kind;
    QString Text;
    QString Detail;
    MessageButtons Buttons = MessageButtons::Ok;
    QStringList Choices;  // the named answers of a choice
};

// Records every box; a question is answered from Answers in turn, then with Ok (or Cancel where
// that is the only button); a choice from Choices in turn, then by deciding nothing (-1).
class RecordingPresenter final : public MessagePresenter {
public:
    std::vector<ShownMessage> Shown;
    std::deque<MessageAnswer> Answers;
    void Show(QWidget*, MessageKind kind, const QString& text, const QString& detail) override
    {
        Shown.push_back({kind, text, detail, MessageButtons::Ok, {}});
    }
    MessageAnswer Ask(QWidget*, MessageKind kind, const QString& text, MessageButtons buttons) override
    {
        Shown.push_back({kind, text, QString(), buttons, {}});
        if (!Answers.empty()) {
            const MessageAnswer answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return buttons == MessageButtons::Cancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
    }
    std::deque<int> Choices;
    int Choose(QWidget*, MessageKind kind, const QString& text, const QStringList& buttons) override
    {
        Shown.push_back({kind, text, QString(), MessageButtons::Ok, buttons});
        if (Choices.empty()) {
            return -1;
        }
        const int answer = Choices.front();
        Choices.pop_front();
        return answer;
    }
};

class ScriptedChooser final : public FileChooser {
public:
    QString OpenAnswer;  // empty: the user cancels
    QString SaveAnswer;
    QString ExportAnswer;
    int OpenAsked = 0;
    int SaveAsked = 0;
    int ExportAsked = 0;
    QString ExportFilter;  // what the last export asked for
    QString ChooseOpenFile(QWidget*) override
    {
        ++OpenAsked;
        return OpenAnswer;
    }
    QString OpenFolder;  // where the last ChooseOpenFileIn opened
    QString ChooseOpenFileIn(QWidget* parent, const QString& folder) override
    {
        OpenFolder = folder;
        return ChooseOpenFile(parent);
    }
    QString ChooseSaveFile(QWidget*) override
    {
        ++SaveAsked;
        return SaveAnswer;
    }
    QString ChooseExportFile(QWidget*, const QString&, const QString& filter, const QString&) override
    {
        ++ExportAsked;
        ExportFilter = filter;
        return ExportAnswer;
    }
};

// The serial devices that a test lists; a path that is no listed device or link is missing.
class FakePortLister final : public PortLister {
public:
    QList<PortEntry> Entries;
    mutable int Listed = 0;  // how often the list was asked for
    QList<PortEntry> List() const override
    {
        ++Listed;
        return Entries;
    }
    PortEntry Inspect(const QString& path) const override
    {
        for (const PortEntry& entry : Entries) {
            if (path == entry.Device || path == entry.StablePath) {
                return entry;
            }
        }
        PortEntry missing;
        missing.Device = path;
        missing.Access = PortAccess::Missing;
        missing.Reason = QStringLiteral("No such file or directory");
        return missing;
    }
};

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Calls answer with the next modal window to open, from inside its own event loop; answer must
// close it. Gives up quietly after timeoutMs, so that a handler that opened nothing cannot hang
// the test.
inline void WhenModalOpens(std::function<void(QWidget*)> answer, int timeoutMs = 10000)
{
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, answer = std::move(answer), timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && clock->elapsed() < timeoutMs) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (modal != nullptr) {
            answer(modal);
        }
    });
    poll->start(5);
}

// What the window system does to a window that the user minimises and restores: a hide and a
// show of its own making (spontaneous ones), nothing else. True when the show came.
inline bool MinimiseAndRestore(QWidget* window)
{
    struct ShowSeen final : QObject {
        bool Seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Seen = Seen || (event->type() == QEvent::Show && event->spontaneous());
            return false;
        }
    } filter;
    window->installEventFilter(&filter);
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    QCoreApplication::processEvents();
    window->removeEventFilter(&filter);
    return filter.Seen;
}

// One fresh program. Write the settings (or leave them out) before Start().
class TestApp {
public:
    TestApp() : settingsPath_(dir_.filePath(QStringLiteral("voskarCFG.ini"))), settings_(settingsPath_)
    {
        Folders = {dir_.filePath(QStringLiteral("state")), dir_.filePath(QStringLiteral("historie"))};
    }

    void WriteSettings(const QString& text)
    {
        QFile file(settingsPath_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(text.toUtf8());
        }
    }
    // The settings file as the program left it.
    QVariant Setting(const QString& key) const { return QSettings(settingsPath_, QSettings::IniFormat).value(key); }

    // Over the fake line unless given another; realBoxes shows modal message boxes instead of
    // recording them.
    void Start(int tickIntervalMs = NoTicks, SerialPort* line = nullptr, bool realBoxes = false)
    {
        SerialPort& theLine = line != nullptr ? *line : Line;
        port_ = std::make_unique<PortSession>(settings_, theLine);
        engine_ = std::make_unique<TransferEngine>(Config, theLine, Live, Events, SteadyClock());
        MainFormOptions options;
        options.Presenter = realBoxes ? nullptr : &Presenter;
        options.Chooser = &Chooser;
        options.Lister = Lister != nullptr ? Lister : &Ports;
        options.TickIntervalMs = tickIntervalMs;
        options.Printers = [this] { return Printers; };
        options.Folders = Folders;
        form_ = std::make_unique<TMainForm1>(AppObjects{settings_, Config, *port_, Live, Events, *engine_}, options);
    }

    const QString& SettingsPath() const { return settingsPath_; }
    const QTemporaryDir& Dir() const { return dir_; }
    AppSettings& Settings() { return settings_; }
    TransferEngine& Engine() { return *engine_; }
    TMainForm1& Form() { return *form_; }

    // A control of the main window by its name (the window's dialogs have controls of their own).
    template <typename T>
    T* Control(const char* name)
    {
        return form_->centralWidget()->findChild<T*>(QString::fromLatin1(name));
    }
    template <typename T>
    T* Menu(const char* name)
    {
        return form_->menuBar()->findChild<T*>(QString::fromLatin1(name));
    }

    ConfigData Config;
    FakeLine Line;
    LiveState Live;
    EngineEvents Events;
    RecordingPresenter Presenter;
    ScriptedChooser Chooser;
    FakePortLister Ports;
    PortLister* Lister = nullptr;  // none: Ports
    QStringList Printers;          // the printers installed: none unless a test adds some
    // The unsaved copy and the module history: this program's own folders unless a test shares
    // another's (a second window, the next start).
    KeptFolders Folders;

private:
    QTemporaryDir dir_;
    QString settingsPath_;
    AppSettings settings_;
    std::unique_ptr<PortSession> port_;
    std::unique_ptr<TransferEngine> engine_;
    std::unique_ptr<TMainForm1> form_;
};

}  // namespace voskar::test
