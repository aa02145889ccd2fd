#pragma once

// The route sheet drawn with Qt: A4 landscape, the route table's header row repeated on every
// page, "strana N/M" below each page. The same drawing serves the PDF export, the command line
// and the print preview.

#include <QByteArray>

#include <string>

#include "sheet_content.h"

class QDate;
class QPagedPaintDevice;

namespace voskar {

// The date as the sheet's header prints it: "7. 3. 2025".
std::string SheetDate(const QDate& date);

// A4 landscape with the sheet's margins.
void SetSheetPageLayout(QPagedPaintDevice& device);

// Paints the sheet on the device in the page layout the device has; returns the number of pages.
int PaintRouteSheet(const RouteSheetContent& sheet, QPagedPaintDevice& device);

// The whole sheet as a PDF file's bytes.
QByteArray RouteSheetPdf(const RouteSheetContent& sheet);

}  // namespace voskar
