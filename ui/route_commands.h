#pragma once

// "Definice vlakové cesty", "Kopie vlakové cesty" and "Zrušení nadef. cesty" on the selected
// route: the dialog or the question, then the change made by the configuration's own operation.

#include "vsk_var1.h"

class QWidget;

namespace voskar {

class MessagePresenter;
class TCestaForm1;
class TKopieCestForm1;

// Each is true when the route was changed, so that the window shows the edit.
bool DefineRoute(TCestaForm1& dialog, ConfigData& config, int route);
bool CopyRouteInto(TKopieCestForm1& dialog, ConfigData& config, int target);
bool ClearRouteAsked(MessagePresenter& presenter, QWidget* parent, ConfigData& config, int route);

// Whether a byte of the configuration (addresses 0..815) differs between the two images.
bool ConfigurationChanged(const ImageBytes& before, const ImageBytes& after);
// The configuration's image with route given instead of its own route of that number.
ImageBytes ImageWithRoute(const ConfigData& config, int route, const TRouteDef& given);

}  // namespace voskar
