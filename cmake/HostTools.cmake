# The win32 build also needs programs that run on the build machine: the stand-in game server
# and the asset generators. They come from a native sub-build of this same tree.
include(ExternalProject)
set(TRUD_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(TRUD_HOST_BIN_DIR ${TRUD_HOST_DIR}/bin)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${TRUD_HOST_DIR}
  CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRUD_HOST_TOOLS_ONLY=ON
             -DTRUD_WARNINGS_AS_ERRORS=${TRUD_WARNINGS_AS_ERRORS}
             -DCMAKE_C_COMPILER=/usr/bin/gcc -DCMAKE_CXX_COMPILER=/usr/bin/g++
  CMAKE_GENERATOR Ninja
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)
