# GoogleTest for both builds and the helper that makes one test program.
#   trud_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1] [DISPLAY] [SERIAL] [TIMEOUT s])
# The program is linked with gtest_main and every test case in it becomes a ctest test.
# DISPLAY marks win32 tests that need the X display. They run one at a time: every test shares
# one display, whose keyboard focus, active window, pointer and mouse capture are one for all,
# so a test that hovers, tracks a menu or moves the focus must not have another beside it.
# SERIAL runs each case of the program alone, beside no other test at all.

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
  # GoogleTest's own threads (the watcher it starts for every thread that uses its per-thread
  # state) are started through tests/support/gtest_thread_start.h, which returns only once the
  # new thread runs: under Wine a process that ends while one of its threads is still starting
  # crashes in its exit.
  target_compile_options(gtest PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/gtest_thread_start.h)
  target_sources(gtest PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/gtest_thread_start.cpp)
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
    list(APPEND props RESOURCE_LOCK trud_display_input)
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
