// The route sheet's print preview and its PDF and CSV exports from the main window.

#include "route_sheet_commands.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "config_file.h"
#include "edit_status.h"
#include "file_chooser.h"
#include "local_path.h"
#include "message_presenter.h"
#include "route_csv.h"
#include "route_sheet.h"

namespace voskar {

namespace {

// Starting size of the preview dialog in pixels; it can still be resized or maximized.
constexpr int PreviewWidth = 1000;
constexpr int PreviewHeight = 720;

// The length is passed explicitly, so the whole string is converted even if it holds a null byte.
QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QStringList SystemPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

// The module version is trimmed, so " 2.1 \n" becomes "2.1"; whether the sheet comes from a module
// or a file, and the file's name, are copied from the status unchanged.
SheetOrigin SheetOriginOf(const EditStatus& status, const QString& moduleVersion)
{
    SheetOrigin origin;
    origin.FromModule = status.FromModule();
    origin.FileName = status.FileName();
    origin.ModuleVersion = moduleVersion.trimmed().toStdString();
    return origin;
}

// The check ignores case: "plan.PDF" with "pdf" stays as it is, "plan" becomes "plan.pdf", and
// "plan.pdf.bak" becomes "plan.pdf.bak.pdf".
QString WithSuffix(const QString& path, const QString& suffix)
{
    const QString ending = QLatin1Char('.') + suffix;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

RouteSheetPreview::RouteSheetPreview(RouteSheetContent sheet, QImage picture, QPrinter& printer, PrinterNames printers,
                                     MessagePresenter& presenter, QWidget* parent)
    : QDialog(parent),
      sheet_(std::move(sheet)),
      picture_(std::move(picture)),
      printer_(printer),
      printers_(std::move(printers)),
      presenter_(presenter)
{
    setObjectName(QStringLiteral("RouteSheetPreview"));
    setWindowTitle(QStringLiteral("Tisk přehledu"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    // The preview draws through the shared printer, so its page layout is the printer's. On every
    // update it asks for a repaint, and the handler paints the stored sheet and picture again.
    preview_ = new QPrintPreviewWidget(&printer_, this);
    preview_->setObjectName(QStringLiteral("PreviewSheet1"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* target) { PaintRouteSheet(sheet_, *target, picture_); });

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolsSheet1"));
    // The slot may be a member pointer or a lambda. The action is returned so that the caller can
    // add a shortcut, as the print button does.
    const auto addTool = [this, tools](const char* name, const QString& caption, auto slot) {
        QAction* action = tools->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addTool("BtTisk1", QStringLiteral("Tisk…"), &RouteSheetPreview::PrintClick)->setShortcut(QKeySequence::Print);
    addTool("BtStranka1", QStringLiteral("Vzhled stránky…"), &RouteSheetPreview::PageSetupClick);
    tools->addSeparator();
    addTool("BtSirka1", QStringLiteral("Na šířku okna"), [this] { preview_->fitToWidth(); });
    addTool("BtCela1", QStringLiteral("Celá stránka"), [this] { preview_->fitInView(); });
    addTool("BtZvetsit1", QStringLiteral("Zvětšit"), [this] { preview_->zoomIn(); });
    addTool("BtZmensit1", QStringLiteral("Zmenšit"), [this] { preview_->zoomOut(); });
    tools->addSeparator();
    addTool("BtZavrit1", QStringLiteral("Zavřít"), &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    // A stretch of 1 gives all the spare height to the pages, not the toolbar.
    layout->addWidget(preview_, 1);
    resize(PreviewWidth, PreviewHeight);
}

int RouteSheetPreview::PageCount() const
{
    return preview_->pageCount();
}

void RouteSheetPreview::PrintClick()
{
    // The printer list is read on each click, so a printer installed while the preview is open is
    // found. With none, only a warning is shown and no dialog opens.
    if (printers_().isEmpty()) {
        presenter_.Show(this, MessageKind::Warning, QString::fromUtf8(NoPrinterText));
        return;
    }
    // A printer left on PDF output or without a name is pointed at the system default. A named
    // native printer keeps the user's earlier choice.
    if (printer_.outputFormat() != QPrinter::NativeFormat || printer_.printerName().isEmpty()) {
        printer_.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    }
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() == QDialog::Accepted) {
        // Printing repaints the sheet through paintRequested onto the chosen printer. Only then
        // does the preview close; cancelling the print dialog leaves it open.
        preview_->print();
        accept();
    }
}

void RouteSheetPreview::PageSetupClick()
{
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() == QDialog::Accepted) {
        // A repaint is needed so the new paper, orientation or margins show at once.
        preview_->updatePreview();
    }
}

RouteSheetCommands::RouteSheetCommands(const ConfigData& config, MessagePresenter& presenter, FileChooser& chooser,
                                       PrinterNames printers)
    : config_(config), presenter_(presenter), chooser_(chooser), printers_(std::move(printers))
{}

RouteSheetCommands::~RouteSheetCommands() = default;

RouteSheetContent RouteSheetCommands::Content(const SheetOrigin& origin) const
{
    return BuildRouteSheetContent(config_, origin, SheetDate(QDate::currentDate()));
}

void RouteSheetCommands::Print(QWidget* parent, const SheetOrigin& origin, const QImage& picture)
{
    // The printer is created on the first print and the sheet layout is applied only then. Later
    // page set-up changes therefore survive across previews.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        SetSheetPageLayout(*printer_);
    }
    // The content is rebuilt on each call, so the header carries today's date.
    RouteSheetPreview preview(Content(origin), picture, *printer_, printers_, presenter_, parent);
    preview.exec();
}

QString RouteSheetCommands::AskFile(QWidget* parent, const char* caption, const char* filter, const QString& suffix)
{
    const QString path =
        chooser_.ChooseExportFile(parent, QString::fromUtf8(caption), QString::fromUtf8(filter), suffix);
    // An empty path is passed through untouched, so callers can tell that the user cancelled.
    return path.isEmpty() ? path : WithSuffix(path, suffix);
}

QString RouteSheetCommands::Save(QWidget* parent, const QString& path, const QByteArray& bytes)
{
    // SaveTextFile gets the local path and, as its second argument, the same path with the
    // platform's separators.
    const SaveOutcome outcome =
        SaveTextFile(LocalPath(path), QDir::toNativeSeparators(path).toStdString(),
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // On failure the warning is shown here and "" is returned, so a failed save looks the same to
    // callers as a cancel.
    if (!outcome.ok) {
        presenter_.Show(parent, MessageKind::Warning, Text(outcome.message));
        return {};
    }
    return path;
}

QString RouteSheetCommands::ExportPdf(QWidget* parent, const SheetOrigin& origin, const QImage& picture)
{
    const QString path = AskFile(parent, "Export přehledu do PDF", PdfFileFilter, QStringLiteral("pdf"));
    // The PDF is only rendered once a path has been chosen, so cancelling costs no drawing.
    return path.isEmpty() ? path : Save(parent, path, RouteSheetPdf(Content(origin), picture));
}

QString RouteSheetCommands::ExportCsv(QWidget* parent)
{
    const QString path = AskFile(parent, "Export přehledu do CSV", CsvFileFilter, QStringLiteral("csv"));
    if (path.isEmpty()) {
        return path;
    }
    // The CSV takes only the configured routes: no origin, date or picture.
    const std::string csv = RouteTableCsv(config_.Routes());
    return Save(parent, path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

}  // namespace voskar
