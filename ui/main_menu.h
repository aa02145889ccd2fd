#pragma once

// The main window's menu bar: its menus and items with their captions, object names, access keys
// and shortcuts, in the written order. The window connects each item to its handler.

class QAction;
class QMenuBar;

namespace voskar {

class AppSettings;
class TransferEngine;

// The items that run a handler of the main window, named as their objects are.
struct MainMenuItems {
    // "Soubor"
    QAction* Nast1 = nullptr;
    QAction* Uloit1 = nullptr;
    QAction* TiskPrehledu1 = nullptr;
    QAction* ExportPdf1 = nullptr;
    QAction* ExportCsv1 = nullptr;
    QAction* HistorieModulu1 = nullptr;
    QAction* Exit1 = nullptr;
    // "Konfigurace"
    QAction* Konfiguracevhybek1 = nullptr;
    QAction* Definicecesty1 = nullptr;
    QAction* Kopiecesty2 = nullptr;
    QAction* Zruencesty1 = nullptr;
    QAction* Manulnzen1 = nullptr;
    QAction* Testnastavencesty1 = nullptr;
    QAction* KontrolaCest1 = nullptr;
    QAction* Kolejiste1 = nullptr;
    // "Přenos"
    QAction* KonfiguraceRS2321 = nullptr;
    QAction* ReadData1 = nullptr;
    QAction* VerifData1 = nullptr;
    QAction* UlozitData1 = nullptr;
    // "Info"
    QAction* Oprogramu1 = nullptr;
};

// Fills bar. "Rychlý přenos" ends the "Přenos" menu and keeps settings and engine in step itself.
MainMenuItems BuildMainMenu(QMenuBar& bar, AppSettings& settings, TransferEngine& engine);

}  // namespace voskar
