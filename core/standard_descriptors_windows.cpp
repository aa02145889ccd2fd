#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "standard_descriptors.h"

namespace voskar {

// Windows keeps descriptors 0..2 apart from the files a program opens, so there is nothing to
// hold. Output goes out in binary mode: the program writes its own line ends (LF for its text,
// CR LF where a file format has them), which the C runtime's text mode would turn into CR LF and
// CR CR LF.
bool HoldStandardDescriptors()
{
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}

}  // namespace voskar
