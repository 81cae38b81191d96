# The web views' host filter and allowed-host list: portable, built and tested in both builds.
add_library(trud_ui_web STATIC ${CMAKE_CURRENT_LIST_DIR}/host_filter.cpp)
target_link_libraries(trud_ui_web PUBLIC trud::compat trud::base PRIVATE trud::netlib_core)
add_library(trud::ui_web ALIAS trud_ui_web)
