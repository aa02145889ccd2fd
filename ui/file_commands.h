#pragma once

// "Načíst data" and "Uložit data" once the file is chosen: the configuration loaded from it or
// saved into it, the edit status told, a failure warned of.

#include <QString>

class QWidget;

namespace voskar {

class EditStatus;
class MessagePresenter;
struct ConfigData;

// Each is true when the file was loaded or saved, so that the window shows the new state; an
// empty path (the choice was cancelled) does nothing.
bool LoadConfiguration(const QString& path, ConfigData& config, EditStatus& status, MessagePresenter& presenter,
                       QWidget* parent);
bool SaveConfiguration(const QString& path, const ConfigData& config, EditStatus& status, MessagePresenter& presenter,
                       QWidget* parent);

}  // namespace voskar
