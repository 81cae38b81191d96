# Fails when an object file of the win32 build registers a thread-local destructor (a reference
# to __cxa_thread_atexit): with MinGW's emulated TLS that destructor runs after the thread's
# storage was freed and writes into freed heap memory. Third-party objects are not looked at.
#   cmake -DNM=<nm> -DROOT=<build tree> -P CheckThreadLocalDestructors.cmake
cmake_minimum_required(VERSION 3.20)  # symbolic links are not followed (the Wine prefix has some)
file(GLOB_RECURSE objects LIST_DIRECTORIES false "${ROOT}/*.obj")
list(FILTER objects INCLUDE REGEX "/CMakeFiles/")
list(FILTER objects EXCLUDE REGEX "/googletest/")
if(NOT objects)
  message(FATAL_ERROR "no object files under ${ROOT}")
endif()
execute_process(COMMAND "${NM}" -A -u ${objects} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed (${rc})")
endif()
string(REGEX MATCHALL "[^\n]*__cxa_thread_atexit[^\n]*" found "${symbols}")
if(found)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR "thread_local objects with destructors (keep per-thread state on the heap "
                      "behind a plain pointer, or in a TLS/FLS slot):\n${lines}")
endif()
list(LENGTH objects count)
message(STATUS "${count} object files, no thread-local destructors")
