/*
 * Passes the name through Qt's file-name encoding, then builds the path from those bytes with
 * their exact length.
 */
#include "local_path.h"

#include <string>

#include <QByteArray>
#include <QFile>

namespace voskar {

std::filesystem::path LocalPath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    return std::filesystem::path(std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

}  // namespace voskar
