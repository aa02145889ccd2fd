#pragma once

// The copy of the unsaved configuration in the state folder. Each running window holds a place of
// its own for its copy, "neulozeno.txt" (then "neulozeno-2.txt", ...), locked for as long as it
// runs, so that two windows never take or overwrite each other's copy. A copy left behind by a
// window that ended (closed, killed, the power lost) is found by the next window that takes its
// place.

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

#include "kept_copy.h"
#include "vsk_var1.h"

namespace voskar {

struct FoundCopy {
    KeptCopy Copy;
    QDateTime Written;  // when the copy was last written
};

class UnsavedCopySlot {
public:
    // The first place that no running window holds: with holdingCopy the first that holds a copy,
    // otherwise the first that holds none. Null when there is no such place or the folder cannot
    // be made.
    static std::unique_ptr<UnsavedCopySlot> Take(const QString& folder, bool holdingCopy);
    // The same in a folder private to the user (its fallback place for unsaved work, in a folder
    // that others may write too): to hold a copy it is made private when missing; to find one it
    // must be private already. Null for a folder that is a link, another user's, or open to others.
    static std::unique_ptr<UnsavedCopySlot> TakePrivate(const QString& folder, bool holdingCopy);

    UnsavedCopySlot(const UnsavedCopySlot&) = delete;
    UnsavedCopySlot& operator=(const UnsavedCopySlot&) = delete;
    ~UnsavedCopySlot();  // the place is free again; a copy in it stays

    const QString& Path() const { return path_; }
    bool HoldsCopy() const;

    // The copy, when there is one that is whole as this tool writes it; nothing for no copy, one
    // that cannot be read, one cut short or junk.
    std::optional<FoundCopy> Read() const;
    // Through the safe save: an interrupted write leaves the previous copy. Whatever was put at the
    // copy's name meanwhile (a link, say) is replaced, never written through.
    bool Write(const ImageBytes& image, const CopyOrigin& origin);
    bool Remove();
    // Moves a copy that cannot be used out of the way, beside the places ("odlozeno-...txt"), so
    // that it is neither offered again nor overwritten; a link found at the copy's name is removed
    // (what it names stays).
    bool SetAside();

private:
    UnsavedCopySlot(QString path, std::unique_ptr<QLockFile> lock);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// "Neuložené změny se neuchovávají: do složky … nelze zapisovat": the one notice of a state folder
// that cannot be written.
QString CopyNotKeptText(const QString& folder);
// "Neuložené změny se uchovávají ve složce …: do složky … nelze zapisovat": where the copy went
// when the state folder takes nothing.
QString CopyKeptElsewhereText(const QString& fallback, const QString& folder);

}  // namespace voskar
