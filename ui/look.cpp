// The font every window uses.

#include "look.h"

#include <QStringList>

namespace voskar {

QFont WindowFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace voskar
