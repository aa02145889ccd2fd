// The module history on the command line: the same folder and files as the window's.

#include <ostream>

#include "cli.h"
#include "xdg_folders.h"

namespace voskar::cli {

HistoryKeeping::HistoryKeeping(const TransferEngine& engine, const ConfigData& config, std::ostream& err)
    : engine_(engine), config_(config), err_(err), history_(HistoryFolder())
{}

void HistoryKeeping::FlowCompleted(Flow flow)
{
    const std::optional<FlowImage> kept = CompletedFlowImage(flow, engine_, config_);
    if (kept && history_.Keep(kept->Kind, kept->Image).isEmpty() && !said_) {
        said_ = true;
        ErrorLine(err_) << HistoryNotKeptText(history_.Folder()).toStdString() << "\n";
    }
}

}  // namespace voskar::cli
