# The skinned controls on the class library: button, link static, wait bar, report list with
# its column spec, sliding popup and gradient painter; whether a control's command is the user's.
if(NOT TRUD_WIN32)
  return()
endif()
add_library(trud_ui_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gradient_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_static.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_list_ctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slide_popup_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_bar.cpp)
target_link_libraries(trud_ui_controls PUBLIC trud::classlib trud::base)
add_library(trud::ui_controls ALIAS trud_ui_controls)

# The frame's dialog bar and splitter, and the web views with their host filter.
target_sources(trud_ui_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bk_dialog_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_splitter_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fix_html_view.cpp)
target_link_libraries(trud_ui_controls PUBLIC trud::ui_web trud::base)

# The chat display with its tag text, pictures and links, and the rich edit libraries.
target_sources(trud_ui_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_data_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_rich_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_rich_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rich_edit2_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rich_edit_picture.cpp)
target_link_libraries(trud_ui_controls PUBLIC trud::ui_chat_text trud::netlib_win32)

# The owner-drawn bitmap menu and its off-screen context.
target_sources(trud_ui_controls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_menu_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detail/menu_mem_dc.cpp)
