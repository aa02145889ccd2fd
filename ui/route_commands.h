#pragma once

// "Definice vlakové cesty", "Kopie vlakové cesty" and "Zrušení nadef. cesty" on the selected
// route: the dialog or the question, then the change made by the configuration's own operation.

class QWidget;

namespace voskar {

class MessagePresenter;
class TCestaForm1;
class TKopieCestForm1;
struct ConfigData;

// Each is true when the route was changed, so that the window shows the edit.
bool DefineRoute(TCestaForm1& dialog, ConfigData& config, int route);
bool CopyRouteInto(TKopieCestForm1& dialog, ConfigData& config, int target);
bool ClearRouteAsked(MessagePresenter& presenter, QWidget* parent, ConfigData& config, int route);

}  // namespace voskar
