// The route sheet laid out as a rich-text document and painted page by page with its footer.

#include "route_sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QTextTableFormat>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace voskar {

namespace {

// Applied to all four sides of the A4 landscape page, here and in SheetPictureMaxPixels.
constexpr double MarginMm = 12.0;
constexpr double BodyPoints = 8.5;  // 19 columns across A4 landscape, still readable on paper
constexpr double TitlePoints = 14.0;
constexpr double HeadingPoints = 11.0;
// Space between the page's body and its page number.
constexpr double FooterGapPoints = 6.0;
constexpr double ValueGapPoints = 8.0;
// Dots per inch of the PDF, so pixel measures in PaintRouteSheet are 1/600 inch there.
constexpr int PdfResolution = 600;
constexpr int GroupColumns = 3;             // the peripheral groups side by side
const QColor CaptionColour(255, 255, 160);  // the grid's yellow header row, lightened for paper
const QColor RuleColour(120, 120, 120);
constexpr double PictureBand = 0.4;  // of the page's height: the routes start on the first page too
// With the A4 sizes below, sets the largest picture SheetPictureMaxPixels asks for.
constexpr int PictureDpi = 300;
constexpr double MmPerInch = 25.4;
constexpr double A4LongMm = 297.0;
constexpr double A4ShortMm = 210.0;

// The picture as an object in the text: the document's pages then count it like any line.
constexpr int PictureObjectType = QTextFormat::UserObject + 1;
// Properties of the picture's character format: the image itself and the size it takes in the
// text.
constexpr int PictureImage = QTextFormat::UserProperty + 1;
constexpr int PictureSize = QTextFormat::UserProperty + 2;

// Handler that PaintRouteSheet registers for PictureObjectType: layout asks it for the size stored
// in the format, and drawing stretches the image into the rectangle the layout gave.
class PictureObject final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        return format.property(PictureSize).toSizeF();
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        // Save and restore keep the smoothing hint from reaching anything drawn after the picture.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, format.property(PictureImage).value<QImage>());
        painter->restore();
    }
};

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont SheetFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Without shaping no ligature replaces "fi": the PDF's text can be searched and copied as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void AddParagraph(QTextCursor& cursor, const QString& text, const QFont& font, double spaceBefore = 0)
{
    // Starts a new block first, so each paragraph sits on its own line under what came before;
    // spaceBefore becomes that block's top margin.
    QTextBlockFormat block;
    block.setTopMargin(spaceBefore);
    QTextCharFormat chars;
    chars.setFont(font);
    cursor.insertBlock(block, chars);
    cursor.insertText(text, chars);
}

QTextTableFormat TableFormat(int headerRows, bool ruled)
{
    QTextTableFormat format;
    // Header rows repeat at the top of each page the table continues on, so the route table's
    // caption row heads every page.
    format.setHeaderRowCount(headerRows);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    // A ruled table gets thin lines; an unruled one serves only to lay things out.
    format.setBorder(ruled ? 0.5 : 0);
    format.setBorderBrush(RuleColour);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setTopMargin(4);
    return format;
}

enum class Wrap { Never, AsNeeded };

// A route cell keeps its text on one line: the grid's codes mean nothing broken in two.
void FillCell(QTextTable& table, int row, int column, const QString& text, const QFont& font, Wrap wrap = Wrap::Never)
{
    QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    QTextBlockFormat block;
    // Only Wrap::AsNeeded lets the cell's text break; the peripheral settings use it, the route
    // cells do not.
    block.setNonBreakableLines(wrap == Wrap::Never);
    cursor.setBlockFormat(block);
    QTextCharFormat chars;
    chars.setFont(font);
    cursor.insertText(text, chars);
}

void AddRouteTable(QTextCursor& cursor, const RouteSheetContent& sheet)
{
    // One more row than sheet.Rows for the captions, e.g. 64 routes give 65 rows; every row must
    // have at least as many entries as Captions.
    const int rows = static_cast<int>(sheet.Rows.size()) + 1;
    const int columns = static_cast<int>(sheet.Captions.size());
    QTextTableFormat format = TableFormat(1, true);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = cursor.insertTable(rows, columns, format);
    const QFont captionFont = SheetFont(BodyPoints, true);
    const QFont cellFont = SheetFont(BodyPoints);
    for (int c = 0; c < columns; ++c) {
        QTextTableCell cell = table->cellAt(0, c);
        // The caption cells get the yellow background through their own cell format before the
        // text goes in.
        QTextCharFormat background = cell.format();
        background.setBackground(CaptionColour);
        cell.setFormat(background);
        FillCell(*table, 0, c, Text(sheet.Captions[static_cast<std::size_t>(c)]), captionFont);
    }
    for (int r = 1; r < rows; ++r) {
        const OverviewRow& row = sheet.Rows[static_cast<std::size_t>(r - 1)];
        for (int c = 0; c < columns; ++c) {
            FillCell(*table, r, c, Text(row[static_cast<std::size_t>(c)]), cellFont);
        }
    }
    // insertTable leaves the cursor in the first cell; End puts the next paragraph after the
    // table.
    cursor.movePosition(QTextCursor::End);
}

// Splits the groups, in their order, into GroupColumns runs of about equal height (a heading
// counting as a line), so that the settings take as few lines of paper as they can.
std::array<std::size_t, GroupColumns + 1> BalancedColumns(const std::vector<SheetGroup>& groups)
{
    std::vector<std::size_t> lines(groups.size() + 1, 0);  // lines before group i
    for (std::size_t i = 0; i < groups.size(); ++i) {
        lines[i + 1] = lines[i] + 1 + groups[i].Settings.size();
    }
    const std::size_t n = groups.size();
    // Starts from everything in the first column, whose height is all the lines.
    std::array<std::size_t, GroupColumns + 1> best{0, n, n, n};
    std::size_t bestHeight = lines[n];
    for (std::size_t a = 0; a <= n; ++a) {
        for (std::size_t b = a; b <= n; ++b) {
            const std::size_t height = std::max({lines[a], lines[b] - lines[a], lines[n] - lines[b]});
            if (height < bestHeight) {
                bestHeight = height;
                best = {0, a, b, n};
            }
        }
    }
    return best;
}

// The groups in columns side by side, each a heading over its settings and their values.
void AddPeripherals(QTextCursor& cursor, const RouteSheetContent& sheet)
{
    // The heading is written even when there are no groups; only the table is left out.
    AddParagraph(cursor, Text(sheet.PeripheralsHeading), SheetFont(HeadingPoints, true), 14);
    if (sheet.Peripherals.empty()) {
        return;
    }
    QTextTableFormat outerFormat = TableFormat(0, false);
    outerFormat.setCellPadding(0);
    outerFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // GroupColumns equal shares of the width, whatever the groups hold.
    outerFormat.setColumnWidthConstraints(
        QList<QTextLength>(GroupColumns, QTextLength(QTextLength::PercentageLength, 100.0 / GroupColumns)));
    QTextTable* outer = cursor.insertTable(1, GroupColumns, outerFormat);
    const QFont headingFont = SheetFont(BodyPoints, true);
    const QFont cellFont = SheetFont(BodyPoints);
    const auto columns = BalancedColumns(sheet.Peripherals);
    for (int column = 0; column < GroupColumns; ++column) {
        QTextCursor cell = outer->cellAt(0, column).firstCursorPosition();
        for (std::size_t g = columns[column]; g < columns[column + 1]; ++g) {
            const SheetGroup& group = sheet.Peripherals[g];
            // Each later group of the column starts in a block of its own below the group above.
            if (g > columns[column]) {
                cell.insertBlock();
            }
            QTextCharFormat heading;
            heading.setFont(headingFont);
            cell.insertText(Text(group.Heading), heading);
            QTextTableFormat inner = TableFormat(0, false);
            inner.setBottomMargin(6);
            // One row per setting, label beside value, inside the outer cell.
            QTextTable* table = cell.insertTable(static_cast<int>(group.Settings.size()), 2, inner);
            for (std::size_t i = 0; i < group.Settings.size(); ++i) {
                const int row = static_cast<int>(i);
                FillCell(*table, row, 0, Text(group.Settings[i].Label), cellFont, Wrap::AsNeeded);
                FillCell(*table, row, 1, Text(group.Settings[i].Shown), cellFont, Wrap::AsNeeded);
                QTextTableCellFormat valueCell = table->cellAt(row, 1).format().toTableCellFormat();
                valueCell.setLeftPadding(ValueGapPoints);  // the value apart from a long label
                table->cellAt(row, 1).setFormat(valueCell);
            }
            // lastCursorPosition lies in the inner table's last cell; NextBlock moves past the
            // table, so the next group goes below it rather than into that cell.
            cell = table->lastCursorPosition();
            cell.movePosition(QTextCursor::NextBlock);
        }
    }
    cursor.movePosition(QTextCursor::End);
}

// What the route checks found, after everything else; nothing when they found nothing.
void AddFindings(QTextCursor& cursor, const RouteSheetContent& sheet)
{
    if (sheet.FindingLines.empty()) {
        return;
    }
    AddParagraph(cursor, Text(sheet.FindingsHeading), SheetFont(HeadingPoints, true), 14);
    AddParagraph(cursor, Text(sheet.FindingsSummary), SheetFont(BodyPoints), 4);
    for (const std::string& line : sheet.FindingLines) {
        AddParagraph(cursor, Text(line), SheetFont(BodyPoints), 2);
    }
}

// The picture under its heading, as large as the band lets it be without changing its proportions.
void AddPicture(QTextCursor& cursor, const RouteSheetContent& sheet, const QImage& picture, const QSizeF& band)
{
    AddParagraph(cursor, Text(sheet.PlanHeading), SheetFont(HeadingPoints, true), 12);
    QTextBlockFormat block;
    block.setTopMargin(4);
    block.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(block);
    QTextCharFormat object;
    object.setObjectType(PictureObjectType);
    object.setProperty(PictureImage, picture);
    // Scaled up or down to fit the band, e.g. a 3000 × 1000 image in a 1000 × 300 band becomes 900
    // × 300.
    object.setProperty(PictureSize, QSizeF(picture.size()).scaled(band, Qt::KeepAspectRatio));
    // The single replacement character carries the object format, so layout places the picture as
    // one character of that size.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
}

void BuildDocument(QTextDocument& document, const RouteSheetContent& sheet, const QImage& picture, const QSizeF& band)
{
    document.setDefaultFont(SheetFont(BodyPoints));
    // No document margin: the device's page margins are the only ones.
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();  // one layout for the whole document, not one per cell
    QTextCharFormat titleFormat;
    titleFormat.setFont(SheetFont(TitlePoints, true));
    // The title fills the document's existing first block; every later paragraph opens a block of
    // its own.
    cursor.setCharFormat(titleFormat);
    cursor.insertText(Text(sheet.Title), titleFormat);
    for (const std::string& line : sheet.HeaderLines) {
        AddParagraph(cursor, Text(line), SheetFont(BodyPoints), 2);
    }
    // A null image leaves out the plan and its heading.
    if (!picture.isNull()) {
        AddPicture(cursor, sheet, picture, band);
    }
    AddParagraph(cursor, Text(sheet.RoutesHeading), SheetFont(HeadingPoints, true), 12);
    if (sheet.Rows.empty()) {
        AddParagraph(cursor, Text(sheet.NoRoutesText), SheetFont(BodyPoints), 4);
    } else {
        AddRouteTable(cursor, sheet);
    }
    AddPeripherals(cursor, sheet);
    AddFindings(cursor, sheet);
    cursor.endEditBlock();
}

}  // namespace

std::string SheetDate(const QDate& date)
{
    // Day and month without leading zeros, the year in four digits.
    return date.toString(QStringLiteral("d. M. yyyy")).toStdString();
}

void SetSheetPageLayout(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
}

QSize SheetPictureMaxPixels()
{
    // At 300 dpi there are about 11.81 pixels per mm: (297 - 24) mm gives about 3224 pixels across
    // and (210 - 24) × 0.4 = 74.4 mm about 879 down.
    const double pixelsPerMm = PictureDpi / MmPerInch;
    return QSizeF((A4LongMm - 2 * MarginMm) * pixelsPerMm, (A4ShortMm - 2 * MarginMm) * PictureBand * pixelsPerMm)
        .toSize();
}

int PaintRouteSheet(const RouteSheetContent& sheet, QPagedPaintDevice& device, const QImage& picture)
{
    QPainter painter(&device);
    // A painter that could not start paints nothing and reports zero pages.
    if (!painter.isActive()) {
        return 0;
    }
    // The pages leave room at the bottom for the page number.
    const QRectF paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QFont footerFont = SheetFont(BodyPoints);
    const QFontMetricsF footerMetrics(footerFont, &device);
    // Points to device pixels: 6 points at 600 dpi are 50 pixels.
    const double gap = FooterGapPoints * device.logicalDpiY() / 72.0;
    const double footerHeight = footerMetrics.height() + gap;
    // The body is the paint rectangle minus the footer's line and gap; every page of the document
    // gets this size.
    const QSizeF body(paintRect.width(), paintRect.height() - footerHeight);

    QTextDocument document;
    // Lives on the stack through all the painting, since the layout calls the registered handler
    // whenever a picture is laid out or drawn.
    PictureObject pictureObject;
    document.documentLayout()->registerHandler(PictureObjectType, &pictureObject);
    // The band is the body's full width and PictureBand of its height, the limit for the picture's
    // size.
    BuildDocument(document, sheet, picture, QSizeF(body.width(), body.height() * PictureBand));
    // The layout measures text with the device's resolution, so the pages counted here match what
    // is painted.
    document.documentLayout()->setPaintDevice(&device);
    document.setPageSize(body);

    // pageCount lays out the whole document in body-sized pages.
    const int pageCount = document.pageCount();
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0) {
            device.newPage();
        }
        painter.save();
        // Shifting the painter up by the pages before this one and clipping to this page's slice
        // draws only this page at the top; e.g. page index 1 shows the document from y =
        // body.height() to 2 × body.height().
        painter.translate(0, -page * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
        painter.restore();
        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        // The page number sits in the footer band, gap pixels below the body, centred across its
        // width.
        painter.drawText(QRectF(0, body.height() + gap, body.width(), footerMetrics.height()), Qt::AlignCenter,
                         Text(SheetPageText(page + 1, pageCount)));
    }
    painter.end();
    return pageCount;
}

QByteArray RouteSheetPdf(const RouteSheetContent& sheet, const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setCreator(QStringLiteral("Voskar CFG"));
        writer.setTitle(Text(sheet.Title));
        SetSheetPageLayout(writer);
        PaintRouteSheet(sheet, writer, picture);
    }
    buffer.close();
    return bytes;
}

}  // namespace voskar

#include "route_sheet.moc"
