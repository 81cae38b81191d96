# The asynchronous socket class, with its own per-thread hidden socket window (plain Win32).
add_library(trud_classlib_socket STATIC ${CMAKE_CURRENT_LIST_DIR}/cl_async_socket.cpp)
target_link_libraries(trud_classlib_socket PUBLIC trud::compat ws2_32 user32)
add_library(trud::classlib_socket ALIAS trud_classlib_socket)
