// The main window's menu bar as written: menus, items, separators and shortcuts.

#include "main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include "fast_transfer_item.h"

namespace voskar {

namespace {

// Every menu, item and separator gets an object name so it can be found by that name; each name
// passed is plain ASCII, which Latin-1 reads as is.
QMenu* AddMenu(QMenuBar& bar, const char* name, const QString& caption)
{
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // The default, an empty QKeySequence, leaves the item without a shortcut.
    action->setShortcut(shortcut);
    return action;
}

void AddSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace

MainMenuItems BuildMainMenu(QMenuBar& bar, AppSettings& settings, TransferEngine& engine)
{
    // The struct only gathers pointers: each QAction belongs to its menu, and each menu to the
    // bar.
    MainMenuItems items;
    // Captions as written; the "&" only marks the access key, which Qt underlines.
    QMenu* file = AddMenu(bar, "Soubor1", QStringLiteral("&Soubor       "));
    // Standard keys follow the platform's binding, so Open, Save and Print are Ctrl+O, Ctrl+S and
    // Ctrl+P on Windows and Linux.
    items.Nast1 = AddItem(file, "Nast1", QStringLiteral("&Načíst data"), QKeySequence::Open);
    items.Uloit1 = AddItem(file, "Uloit1", QStringLiteral("&Uložit data"), QKeySequence::Save);
    items.TiskPrehledu1 = AddItem(file, "TiskPrehledu1", QStringLiteral("&Tisk přehledu…"), QKeySequence::Print);
    items.ExportPdf1 = AddItem(file, "ExportPdf1", QStringLiteral("Export přehledu do &PDF…"));
    items.ExportCsv1 = AddItem(file, "ExportCsv1", QStringLiteral("Export přehledu do &CSV…"));
    items.HistorieModulu1 = AddItem(file, "HistorieModulu1", QStringLiteral("&Historie modulu…"));
    AddSeparator(file, "N1");
    // Exit takes a fixed Ctrl+Q rather than a standard key.
    items.Exit1 = AddItem(file, "Exit1", QStringLiteral("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* configuration = AddMenu(bar, "Konfigurace1", QStringLiteral("&Konfigurace        "));
    items.Konfiguracevhybek1 = AddItem(configuration, "Konfiguracevhybek1", QStringLiteral("&Konfigurace periferií "));
    items.Definicecesty1 = AddItem(configuration, "Definicecesty1", QStringLiteral("&Definice vlakové cesty"));
    items.Kopiecesty2 = AddItem(configuration, "Kopiecesty2", QStringLiteral("K&opie vlakové cesty"));
    items.Zruencesty1 = AddItem(configuration, "Zruencesty1", QStringLiteral("&Zrušení nadef. cesty"));
    AddSeparator(configuration, "N2");
    items.Manulnzen1 = AddItem(configuration, "Manulnzen1", QStringLiteral("&Test periferií/monitoring"));
    items.Testnastavencesty1 = AddItem(configuration, "Testnastavencesty1", QStringLiteral("&Simulace VOSKAR č.2"));
    // Beside the written items, after them.
    AddSeparator(configuration, "N4");
    items.KontrolaCest1 = AddItem(configuration, "KontrolaCest1", QStringLiteral("Kontrola &cest…"));
    items.Kolejiste1 = AddItem(configuration, "Kolejiste1", QStringLiteral("Kole&jiště…"));

    QMenu* transfer = AddMenu(bar, "Prenos1", QStringLiteral("&Přenos       "));
    items.KonfiguraceRS2321 = AddItem(transfer, "KonfiguraceRS2321", QStringLiteral("&Nastavení RS232"));
    AddSeparator(transfer, "N3");
    // Read, verify and write to the module take fixed keys: Ctrl+R, Ctrl+E and Ctrl+U.
    items.ReadData1 =
        AddItem(transfer, "ReadData1", QStringLiteral("N&ačíst data z modulu"), QKeySequence(Qt::CTRL | Qt::Key_R));
    items.VerifData1 = AddItem(transfer, "VerifData1", QStringLiteral("&Verifikovat data s modulem"),
                               QKeySequence(Qt::CTRL | Qt::Key_E));
    items.UlozitData1 =
        AddItem(transfer, "UlozitData1", QStringLiteral("&Uložit data do modulu"), QKeySequence(Qt::CTRL | Qt::Key_U));
    // This item is not in MainMenuItems because it is connected inside AddFastTransferItem. It
    // reads its checked state from settings and passes it to the engine now, so both must be ready
    // before the menu is built.
    AddFastTransferItem(*transfer, settings, engine);

    // Info holds a single item, O programu.
    QMenu* info = AddMenu(bar, "Info1", QStringLiteral("&Info    "));
    items.Oprogramu1 = AddItem(info, "Oprogramu1", QStringLiteral("&O programu"));
    return items;
}

}  // namespace voskar
