#pragma once

// A file name as Qt holds it, in the form the standard library's files take: encoded as the
// system encodes file names, so that a name that is not valid UTF-8 still names its own file.

#include <filesystem>

#include <QString>

namespace voskar {

std::filesystem::path LocalPath(const QString& path);

}  // namespace voskar
