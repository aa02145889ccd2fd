#pragma once

// The settings file "voskarCFG.ini": the port number, the developer flag, how port numbers map to
// devices, and where the main window was left. Keys and sections the tool does not know survive
// every write.

#include <QMap>
#include <QString>

#include <optional>

namespace voskar {

// The main window's place on the desktop: its inner area (without the frame) in desktop pixels,
// the size it returns to from maximised, and whether it was maximised.
struct WindowPlace {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;

    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

class AppSettings {
public:
    explicit AppSettings(QString filePath);

    // <user configuration folder>/voskarCFG.ini ($XDG_CONFIG_HOME, else ~/.config, on Linux;
    // %APPDATA% on Windows).
    static QString DefaultFilePath();

    const QString& FilePath() const { return filePath_; }

    // "Options"/"COMserial"; 1 when 0, missing or unreadable (no whole number, or one beyond int).
    int ReadComPortNumber() const;
    bool ReadDeveloperMode() const;  // "Options"/"Developer", non-zero = true
    void WriteComPortNumber(int portNumber);

    // "Options"/"VerifyAfterStore": the store dialog's "Po uložení ověřit", off unless set.
    bool ReadVerifyAfterStore() const;
    void WriteVerifyAfterStore(bool verify);

    // "Options"/"FastTransfer": the "Přenos" menu's "Rychlý přenos" (reply pacing), off unless set.
    bool ReadFastTransfer() const;
    void WriteFastTransfer(bool fast);

    // Section "MainWindow", written at exit. None when missing or any key is no whole number;
    // whether the place still lies on a screen is the window's to judge.
    std::optional<WindowPlace> ReadMainWindowPlace() const;
    void WriteMainWindowPlace(const WindowPlace& place);

    // The device that port number n opens: "COMn" on Windows, /dev/ttyS(n-1) elsewhere, unless
    // section "Ports" has a key "COMn" naming a device. An entry that is no plain name is given
    // back as written, so that the open fails naming it rather than opening another device.
    QString PortDevice(int portNumber) const;
    // Section "Ports" as written: port number n -> the device of key "COMn".
    QMap<int, QString> PortDevices() const;
    // Makes "Ports"/"COMn" name the device. False when the file could not be written.
    bool AssignPortDevice(int portNumber, const QString& device);

private:
    QString filePath_;
};

// COMn's device when the settings name none.
QString DefaultPortDevice(int portNumber);

}  // namespace voskar
