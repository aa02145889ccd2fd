#pragma once

// The main window's route sheet commands: the print preview with the system's printers and page
// set-up, and the exports to PDF and CSV through the safe save.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "sheet_content.h"

class QPrinter;
class QPrintPreviewWidget;

namespace voskar {

class EditStatus;
class FileChooser;
class MessagePresenter;

inline constexpr const char* NoPrinterText = "Není nainstalována žádná tiskárna.";
inline constexpr const char* PdfFileFilter = "PDF (*.pdf)";
inline constexpr const char* CsvFileFilter = "CSV (*.csv)";

// The names of the printers installed; the application asks the system.
using PrinterNames = std::function<QStringList()>;
QStringList SystemPrinterNames();

// The sheet's origin as the window knows it: the file or the read, and the module's version.
SheetOrigin SheetOriginOf(const EditStatus& status, const QString& moduleVersion);

// path with ".suffix" added unless it already ends so (in any case).
QString WithSuffix(const QString& path, const QString& suffix);

// The preview: the sheet's pages, zoom, page set-up and printing. Without a printer it still
// shows the sheet; printing then says that there is none. The picture (the track plan) goes on
// the first page; none: the sheet without it.
class RouteSheetPreview final : public QDialog {
    Q_OBJECT

public:
    RouteSheetPreview(RouteSheetContent sheet, QImage picture, QPrinter& printer, PrinterNames printers,
                      MessagePresenter& presenter, QWidget* parent = nullptr);

    QPrintPreviewWidget& Preview() const { return *preview_; }
    int PageCount() const;

public slots:
    void PrintClick();
    void PageSetupClick();

private:
    RouteSheetContent sheet_;
    QImage picture_;
    QPrinter& printer_;
    PrinterNames printers_;
    MessagePresenter& presenter_;
    QPrintPreviewWidget* preview_ = nullptr;
};

class RouteSheetCommands {
public:
    RouteSheetCommands(const ConfigData& config, MessagePresenter& presenter, FileChooser& chooser,
                       PrinterNames printers = SystemPrinterNames);
    ~RouteSheetCommands();

    // picture: the track plan for the first page; null: none.
    void Print(QWidget* parent, const SheetOrigin& origin, const QImage& picture = {});
    // Each gives the path of the file written; "" when the user cancelled or the save failed.
    QString ExportPdf(QWidget* parent, const SheetOrigin& origin, const QImage& picture = {});
    QString ExportCsv(QWidget* parent);

private:
    RouteSheetContent Content(const SheetOrigin& origin) const;
    // Asks for the file; "" when the user cancelled.
    QString AskFile(QWidget* parent, const char* caption, const char* filter, const QString& suffix);
    // path when saved; "" after the warning of a failure.
    QString Save(QWidget* parent, const QString& path, const QByteArray& bytes);

    const ConfigData& config_;
    MessagePresenter& presenter_;
    FileChooser& chooser_;
    PrinterNames printers_;
    std::unique_ptr<QPrinter> printer_;  // kept, so that the page set-up lasts for the run
};

}  // namespace voskar
