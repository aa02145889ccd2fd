#include "module_history.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <utility>

#include "config_file.h"
#include "history_names.h"
#include "local_path.h"

namespace voskar {

namespace {

// Each store scope that is less than the whole image, and what its kind adds; a route's number
// follows its suffix.
struct ScopeSuffix {
    StoreScopeValue Scope;
    std::string_view Suffix;
    bool Numbered;
};
constexpr ScopeSuffix ScopeSuffixes[] = {
    {StoreScopeValue::Peripherals, "-periferie", false},
    {StoreScopeValue::Route, "-cesta", true},
    {StoreScopeValue::Changes, "-zmeny", false},
};

// A run of files with one name in one second is no real case; the limit only ends the search.
constexpr int MostNumbers = 1000;

HistoryTime TimeOf(const QDateTime& at)
{
    const QDate date = at.date();
    const QTime time = at.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

}  // namespace

std::string StoredKind(StoreScopeValue scope, int route)
{
    std::string kind(HistoryStoredKind);
    for (const ScopeSuffix& suffix : ScopeSuffixes) {
        if (suffix.Scope == scope) {
            kind += suffix.Suffix;
            if (suffix.Numbered) {
                kind += std::to_string(route);
            }
        }
    }
    return kind;
}

std::optional<FlowImage> CompletedFlowImage(Flow flow, const TransferEngine& engine, const ConfigData& config)
{
    switch (flow) {
    case Flow::Read:
        return FlowImage{std::string(HistoryReadKind), config.ModuleImage()};
    case Flow::Verify:
        return FlowImage{std::string(HistoryVerifiedKind), engine.VerifiedBytes()};
    case Flow::Store: {
        // A route's store wrote that route's slot, which starts where the store started.
        const int route = (engine.TransferStart() - RouteRegionStart) / RouteSlotSize + 1;
        return FlowImage{StoredKind(engine.StoreScope(), route), engine.StoredBytes()};
    }
    case Flow::Identify:
        break;
    }
    return std::nullopt;
}

ModuleHistory::ModuleHistory(QString folder) : folder_(std::move(folder)) {}

QString ModuleHistory::Keep(std::string_view kind, const ImageBytes& image, const QDateTime& at) const
{
    if (!QDir().mkpath(folder_)) {
        return {};
    }
    const std::string text = FormatConfigText(image);
    const HistoryTime time = TimeOf(at);
    const QDir folder(folder_);
    for (int number = 1; number <= MostNumbers; ++number) {
        const QString path = folder.filePath(QString::fromStdString(HistoryFileName(time, kind, number)));
        // The name is taken first, so that another instance of the tool (the window and
        // voskar-cli, say) keeping one in the same second takes the next number.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (claim.exists()) {
                continue;
            }
            return {};
        }
        claim.close();
        if (!SaveTextFile(LocalPath(path), path.toStdString(), text).ok) {
            QFile::remove(path);
            return {};
        }
        Prune();
        return path;
    }
    return {};
}

void ModuleHistory::Prune() const
{
    QDir folder(folder_);
    std::vector<std::string> names;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        names.push_back(QFile::encodeName(name).toStdString());
    }
    for (const std::string& name : HistoryNamesToPrune(names)) {
        folder.remove(QFile::decodeName(QByteArray::fromStdString(name)));
    }
}

QString HistoryNotKeptText(const QString& folder)
{
    return QStringLiteral("Historie modulu se neukládá: do složky %1 nelze zapisovat")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace voskar
