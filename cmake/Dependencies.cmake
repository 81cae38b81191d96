# zlib, minizip and libpng for both builds, as the targets trud::zlib, trud::minizip, trud::png.
# Natively they are Debian's -dev packages. For win32, zlib is Debian's MinGW package and minizip
# and libpng are compiled from Debian's own source packages, which scripts/fetch-sources unpacks
# into the build tree (scripts/setup and scripts/test run it; configuring never downloads).

if(TRUD_WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)   # else FindZLIB takes libz.dll.a and the program needs zlib1.dll
endif()
find_package(ZLIB REQUIRED)
add_library(trud_zlib INTERFACE)
target_link_libraries(trud_zlib INTERFACE ZLIB::ZLIB)
add_library(trud::zlib ALIAS trud_zlib)

if(NOT TRUD_WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  add_library(trud_minizip INTERFACE)
  target_link_libraries(trud_minizip INTERFACE PkgConfig::MINIZIP)
  add_library(trud::minizip ALIAS trud_minizip)

  find_package(PNG REQUIRED)
  add_library(trud_png INTERFACE)
  target_link_libraries(trud_png INTERFACE PNG::PNG)
  add_library(trud::png ALIAS trud_png)
  return()
endif()

set(TRUD_DEBSRC_DIR "${CMAKE_SOURCE_DIR}/build/_debsrc" CACHE PATH
    "Where Debian's zlib and libpng1.6 source packages are unpacked (shared by build trees)")
if(NOT EXISTS "${TRUD_DEBSRC_DIR}/.done")
  message(FATAL_ERROR "The zlib and libpng1.6 source packages are not in ${TRUD_DEBSRC_DIR}: "
                      "run scripts/fetch-sources ${TRUD_DEBSRC_DIR} (scripts/setup does it too)")
endif()

set(_mz "${TRUD_DEBSRC_DIR}/zlib-src/contrib/minizip")
add_library(trud_minizip STATIC "${_mz}/unzip.c" "${_mz}/zip.c" "${_mz}/ioapi.c" "${_mz}/iowin32.c")
target_include_directories(trud_minizip SYSTEM PUBLIC "${_mz}")
target_link_libraries(trud_minizip PUBLIC ZLIB::ZLIB)
target_compile_options(trud_minizip PRIVATE -w)
add_library(trud::minizip ALIAS trud_minizip)

set(_png "${TRUD_DEBSRC_DIR}/libpng-src")
configure_file("${_png}/scripts/pnglibconf.h.prebuilt" "${CMAKE_BINARY_DIR}/pnglibconf/pnglibconf.h" COPYONLY)
set(_png_files png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
               pngtrans pngwio pngwrite pngwtran pngwutil)
list(TRANSFORM _png_files PREPEND "${_png}/")
list(TRANSFORM _png_files APPEND ".c")
add_library(trud_png STATIC ${_png_files})
target_include_directories(trud_png SYSTEM PUBLIC "${_png}" "${CMAKE_BINARY_DIR}/pnglibconf")
target_link_libraries(trud_png PUBLIC ZLIB::ZLIB)
target_compile_options(trud_png PRIVATE -w)
add_library(trud::png ALIAS trud_png)
