// The engine's notices as message boxes, with a verify's differences as details.

#include "engine_notice.h"

#include <vector>

#include "config_diff.h"
#include "message_presenter.h"

namespace voskar {

namespace {

// The differences of the last verify, module against program, empty when there were none.
QString VerifyDifferencesText(const TransferEngine& engine, const ConfigData& config)
{
    const std::vector<ByteDifference>& differences = engine.VerifyDifferences();
    return differences.empty()
               ? QString()
               : QString::fromStdString(DifferenceReport(config.ModuleImage(), differences, "modul", "program"))
                     .trimmed();
}

}  // namespace

void ShowEngineNotice(MessagePresenter& presenter, QWidget* parent, NoticeKind kind, NoticeId id, const QString& text,
                      const TransferEngine& engine, const ConfigData& config)
{
    const QString detail = id == NoticeId::VerifyDifferent ? VerifyDifferencesText(engine, config) : QString();
    presenter.Show(parent, kind == NoticeKind::Warning ? MessageKind::Warning : MessageKind::Information, text, detail);
}

}  // namespace voskar
