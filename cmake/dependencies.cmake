# Third-party libraries, all from Debian packages; OpenSSL's libcrypto for the Windows targets is
# cross-built by scripts/bootstrap into a cache outside the work tree.
find_package(ZLIB REQUIRED)

if(WIN32)
  set(OPENSSL_USE_STATIC_LIBS TRUE)
endif()
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
if(WIN32)
  # A static libcrypto needs these system libraries on Windows.
  set_property(TARGET OpenSSL::Crypto APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 advapi32 user32)
endif()

# JSON and command-line parsing are header-only Debian packages installed for the host. A cross
# build must not see the host's /usr/include as a whole, so it gets a folder holding only them.
if(CMAKE_CROSSCOMPILING)
  set(_host_headers "${CMAKE_BINARY_DIR}/host-headers")
  file(MAKE_DIRECTORY "${_host_headers}")
  foreach(_dir nlohmann CLI)
    if(NOT EXISTS "/usr/include/${_dir}")
      message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/bootstrap")
    endif()
    file(CREATE_LINK "/usr/include/${_dir}" "${_host_headers}/${_dir}" SYMBOLIC)
  endforeach()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_host_headers}")
else()
  find_package(nlohmann_json 3 REQUIRED)
  find_package(CLI11 REQUIRED)
endif()
