#pragma once

// The text of a Win32 error code, as the system words it in its own language.

#include <QString>

namespace voskar {

QString WindowsErrorText(unsigned long errorCode);

}  // namespace voskar
