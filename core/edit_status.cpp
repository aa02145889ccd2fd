/*
 * Tracks the status line's state: each load, save or module read sets the origin afresh and clears
 * the path and the unsaved flag, and only Edited sets that flag again.
 */
#include "edit_status.h"

namespace voskar {

namespace {
constexpr const char* UnsavedMark = "neuloženo";
constexpr const char* ModuleOrigin = "načteno z modulu";
constexpr const char* Separator = " — ";
}  // namespace

void EditStatus::FileLoaded(const std::string& fileName, const std::string& loadNote)
{
    origin_ = fileName;
    path_.clear();
    loadNote_ = loadNote;
    unsaved_ = false;
    fromModule_ = false;
}

void EditStatus::FileSaved(const std::string& fileName)
{
    origin_ = fileName;
    path_.clear();
    loadNote_.clear();
    unsaved_ = false;
    fromModule_ = false;
}

void EditStatus::ReadFromModule()
{
    origin_ = ModuleOrigin;
    path_.clear();
    loadNote_.clear();
    unsaved_ = false;
    fromModule_ = true;
}

void EditStatus::Edited()
{
    unsaved_ = true;
}

std::string EditStatus::Text() const
{
    if (!unsaved_) {
        return origin_;
    }
    // Before any load or read origin_ is empty, so an edit shows the mark alone, without a leading
    // separator.
    return origin_.empty() ? std::string(UnsavedMark) : origin_ + Separator + UnsavedMark;
}

}  // namespace voskar
