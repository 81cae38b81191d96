# GoogleTest for both builds and the helper that makes one test program.
#   trud_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1] [DISPLAY] [SERIAL] [TIMEOUT s])
# The program is linked with gtest_main and every test case in it becomes a ctest test.
# DISPLAY marks win32 tests that need the X display (they run with fewer jobs at once); SERIAL
# runs each case of the program alone.

if(TRUD_HOST_TOOLS_ONLY)
  return()
endif()
enable_testing()
include(GoogleTest)

if(TRUD_WIN32)
  # Debian's googletest sources, compiled with the MinGW toolchain.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # The Wine launcher made for this build tree: ctest, test discovery and custom commands run
  # every .exe through it.
  configure_file(${CMAKE_SOURCE_DIR}/tools/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
else()
  find_package(GTest REQUIRED)
endif()

function(trud_add_gtest name)
  cmake_parse_arguments(T "DISPLAY;SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_DISPLAY)
    list(APPEND T_LABELS display)
  endif()
  # A test whose window covers the screen runs alone, so that no other window test reads its pixels.
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(T_LABELS)
    list(JOIN T_LABELS ";" labels)
    list(APPEND props LABELS "${labels}")
  endif()
  # A fresh Wine prefix makes the first listing slow: discover just before the tests run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES ${props})
endfunction()
