#pragma once

// The route sheet drawn with Qt: A4 landscape, the route table's header row repeated on every
// page, "strana N/M" below each page. The same drawing serves the PDF export, the command line
// and the print preview. A picture given with the sheet (the track plan) stands on its first page,
// above the routes, scaled to fit a band of the page.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <string>

#include "sheet_content.h"

class QDate;
class QPagedPaintDevice;

namespace voskar {

// The date as the sheet's header prints it: "7. 3. 2025".
std::string SheetDate(const QDate& date);

// A4 landscape with the sheet's margins.
void SetSheetPageLayout(QPagedPaintDevice& device);

// The largest picture worth giving: the first page's band on A4 at print resolution. A larger
// one is only scaled down.
QSize SheetPictureMaxPixels();

// Paints the sheet on the device in the page layout the device has; returns the number of pages.
// A null picture: the sheet without one.
int PaintRouteSheet(const RouteSheetContent& sheet, QPagedPaintDevice& device, const QImage& picture = {});

// The whole sheet as a PDF file's bytes.
QByteArray RouteSheetPdf(const RouteSheetContent& sheet, const QImage& picture = {});

}  // namespace voskar
