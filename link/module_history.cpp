#include "module_history.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <utility>

#include "config_file.h"
#include "history_names.h"
#include "local_path.h"
#include "safe_save.h"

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
    {StoreScopeValue::Peripherals, HistoryPeripheralsScope, false},
    {StoreScopeValue::Route, HistoryRouteScope, true},
    {StoreScopeValue::Changes, HistoryChangesScope, false},
};

std::string ScopedKind(std::string_view base, StoreScopeValue scope, int route)
{
    std::string kind(base);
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

// The route whose slot a route's store or its verify began with.
int RouteOf(const TransferEngine& engine)
{
    return (engine.TransferStart() - RouteRegionStart) / RouteSlotSize + 1;
}

HistoryTime TimeOf(const QDateTime& at)
{
    const QDate date = at.date();
    const QTime time = at.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

}  // namespace

std::string StoredKind(StoreScopeValue scope, int route)
{
    return ScopedKind(HistoryStoredKind, scope, route);
}

std::string VerifiedKind(StoreScopeValue scope, int route)
{
    return ScopedKind(HistoryVerifiedKind, scope, route);
}

std::optional<FlowImage> CompletedFlowImage(Flow flow, const TransferEngine& engine, const ConfigData& config)
{
    switch (flow) {
    case Flow::Read:
        return FlowImage{std::string(HistoryReadKind), config.ModuleImage()};
    case Flow::Verify:
        // The verify of a store read back only what that store wrote; the rest of its image is the
        // tool's own bytes, so its name says the scope, as the store's does.
        return FlowImage{engine.VerifiedStore() ? VerifiedKind(engine.StoreScope(), RouteOf(engine))
                                                : std::string(HistoryVerifiedKind),
                         engine.VerifiedBytes()};
    case Flow::Store:
        // A route's store wrote that route's slot, which starts where the store started.
        return FlowImage{StoredKind(engine.StoreScope(), RouteOf(engine)), engine.StoredBytes()};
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
    for (int number = 1; number <= HistoryMostNumbers; ++number) {
        const QString path = folder.filePath(QString::fromStdString(HistoryFileName(time, kind, number)));
        // Made new and written through what was made: another instance of the tool (the window
        // and voskar-cli, say) keeping one in the same second takes the next number, and a link
        // put at the name is never followed.
        switch (WriteNewTextFile(LocalPath(path), text)) {
        case NewFile::Written:
            Prune();
            return path;
        case NewFile::Taken:
            continue;
        case NewFile::Failed:
            return {};
        }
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
