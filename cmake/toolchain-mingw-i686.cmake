# Cross build for i686 Windows with the POSIX-thread mingw-w64 compilers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELTARN_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER ${KELTARN_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELTARN_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELTARN_TRIPLET}-windres)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
