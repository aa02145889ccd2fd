# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The -posix compilers bring
# std::thread and std::mutex, which the win32-threads ones lack.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VOSKAR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOSKAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOSKAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VOSKAR_MINGW_TRIPLET}-windres)
# A Qt built for Windows joins the roots through -DCMAKE_FIND_ROOT_PATH.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VOSKAR_MINGW_TRIPLET})
# Programs (moc, rcc, uic) come from the build machine; libraries and headers from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
