#include <string>

#include "local_path.h"

namespace voskar {

// Windows names files in UTF-16: the wide form reaches every name, Czech letters included, where a
// narrow one would pass through the ANSI code page.
std::filesystem::path LocalPath(const QString& path)
{
    return std::filesystem::path(path.toStdWString());
}

}  // namespace voskar
