#include "unsaved_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

#include "local_path.h"
#include "safe_save.h"

namespace voskar {

namespace {

// More windows than this at once is no real case; the places only need an end.
constexpr int PlaceCount = 16;
// A copy is some 10 kB: anything much larger is no copy, and is not read whole.
constexpr qint64 LargestCopy = 64 * 1024;

QString PlaceName(int place, const char* suffix)
{
    return place == 1 ? QStringLiteral("neulozeno.%1").arg(QLatin1String(suffix))
                      : QStringLiteral("neulozeno-%1.%2").arg(place).arg(QLatin1String(suffix));
}

// Anything at the copy's name counts as a copy, a link to nowhere too, so that nothing there is
// ever overwritten.
bool Occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A window's lock is a plain file. Anything else at its name (a link, to anything or to nothing, a
// pipe) is no window's lock and goes, so that the lock is never taken through it.
void ClearNonLock(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        QFile::remove(path);
    }
}

}  // namespace

std::unique_ptr<UnsavedCopySlot> UnsavedCopySlot::Take(const QString& folder, bool holdingCopy)
{
    if (!QDir().mkpath(folder)) {
        return nullptr;
    }
    const QDir dir(folder);
    for (int place = 1; place <= PlaceCount; ++place) {
        const QString copy = dir.filePath(PlaceName(place, "txt"));
        if (Occupied(copy) != holdingCopy) {
            continue;
        }
        const QString lockPath = dir.filePath(PlaceName(place, "lock"));
        ClearNonLock(lockPath);
        auto lock = std::make_unique<QLockFile>(lockPath);
        // Held for the whole run: only a lock whose process has ended is stale, never an old one.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            continue;
        }
        // Looked at again under the lock: another window may have written or removed it meanwhile.
        if (Occupied(copy) == holdingCopy) {
            return std::unique_ptr<UnsavedCopySlot>(new UnsavedCopySlot(copy, std::move(lock)));
        }
    }
    return nullptr;
}

std::unique_ptr<UnsavedCopySlot> UnsavedCopySlot::TakePrivate(const QString& folder, bool holdingCopy)
{
    if (folder.isEmpty()) {
        return nullptr;
    }
    const std::filesystem::path local = LocalPath(folder);
    if (!(holdingCopy ? IsPrivateFolder(local) : MakePrivateFolder(local))) {
        return nullptr;
    }
    return Take(folder, holdingCopy);
}

UnsavedCopySlot::UnsavedCopySlot(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock))
{}

UnsavedCopySlot::~UnsavedCopySlot() = default;

bool UnsavedCopySlot::HoldsCopy() const
{
    return Occupied(path_);
}

std::optional<FoundCopy> UnsavedCopySlot::Read() const
{
    const QFileInfo info(path_);
    // Only a plain file is opened: a pipe or a device left at the name could block the start.
    if (!info.isFile() || info.isSymLink() || info.size() > LargestCopy) {
        return std::nullopt;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.read(LargestCopy + 1);
    const std::optional<KeptCopy> copy = ParseKeptCopy(std::string_view(text.constData(), text.size()));
    if (!copy) {
        return std::nullopt;
    }
    return FoundCopy{*copy, info.lastModified()};
}

bool UnsavedCopySlot::Write(const ImageBytes& image, const CopyOrigin& origin)
{
    // Whatever was put at the copy's name (a link, say) is replaced, never written through.
    return SaveOwnTextSafely(LocalPath(path_), FormatKeptCopy(image, origin));
}

bool UnsavedCopySlot::Remove()
{
    return !HoldsCopy() || QFile::remove(path_);
}

bool UnsavedCopySlot::SetAside()
{
    const QFileInfo info(path_);
    if (info.isSymLink()) {
        return QFile::remove(path_);  // no one's work: what it names stays where it is
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    for (int number = 1; number <= PlaceCount * 64; ++number) {
        const QString aside =
            info.dir().filePath(number == 1 ? QStringLiteral("odlozeno-%1.txt").arg(stamp)
                                            : QStringLiteral("odlozeno-%1_%2.txt").arg(stamp).arg(number));
        if (QFileInfo::exists(aside)) {
            continue;
        }
        return QFile::rename(path_, aside) || QDir().rename(path_, aside);
    }
    return false;
}

QString CopyKeptElsewhereText(const QString& fallback, const QString& folder)
{
    return QStringLiteral("Neuložené změny se uchovávají ve složce %1: do složky %2 nelze zapisovat")
        .arg(QDir::toNativeSeparators(fallback), QDir::toNativeSeparators(folder));
}

QString CopyNotKeptText(const QString& folder)
{
    return QStringLiteral("Neuložené změny se neuchovávají: do složky %1 nelze zapisovat")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace voskar
