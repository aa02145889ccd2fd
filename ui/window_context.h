#pragma once

// The program's shared objects as the windows see them: created once by the application, handed
// to the main window, and by it to every window it creates. A window takes what it uses from here
// and never reaches into the main window.

namespace voskar {

class AppSettings;
class MessagePresenter;
class TransferEngine;
struct ConfigData;
struct LiveState;

struct WindowContext {
    AppSettings& Settings;
    ConfigData& Config;
    LiveState& Live;
    TransferEngine& Engine;
    MessagePresenter& Presenter;
};

}  // namespace voskar
