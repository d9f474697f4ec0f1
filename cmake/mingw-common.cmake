# Shared by both mingw toolchain files; KELTARN_TRIPLET is set by the including file.
if(DEFINED ENV{KELTARN_CACHE})
  set(_keltarn_cache "$ENV{KELTARN_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_keltarn_cache "$ENV{XDG_CACHE_HOME}/keltarn")
else()
  set(_keltarn_cache "$ENV{HOME}/.cache/keltarn")
endif()
set(KELTARN_OPENSSL_ROOT "${_keltarn_cache}/openssl/current/${KELTARN_TRIPLET}")
set(OPENSSL_ROOT_DIR "${KELTARN_OPENSSL_ROOT}")

set(CMAKE_FIND_ROOT_PATH /usr/${KELTARN_TRIPLET} "${KELTARN_OPENSSL_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs are linked -static, so zlib must be the static archive, not the DLL import library.
set(ZLIB_USE_STATIC_LIBS ON)

# No runtime DLLs travel beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Windows programs run here under the 64-bit Wine loader; the 32-bit ones cannot run on this host.
if(KELTARN_TRIPLET STREQUAL "x86_64-w64-mingw32")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
endif()
