# The core of the class library: application and threads, windows and message maps and the rules
# of who may send which message, dialogs, the standard controls, device contexts and GDI objects,
# strings and run-time classes.
add_library(trud_classlib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cl_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_dc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_dialog_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_gdi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_message_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_wnd.cpp)
target_link_libraries(trud_classlib PUBLIC comctl32 gdi32 user32)
add_library(trud::classlib ALIAS trud_classlib)

# Frames with their control bars, views and form views, documents and their template, static
# splitters and the web-browser view.
target_sources(trud_classlib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cl_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_form_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_splitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_htmlview.cpp)

# Menus with owner-drawn items routed to their menu objects, OLE support and the rich edit
# control.
target_sources(trud_classlib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cl_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_ole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cl_richedit.cpp)
target_link_libraries(trud_classlib PUBLIC ole32 oleaut32 uuid)

# Reading web addresses through the system's internet functions.
target_sources(trud_classlib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cl_internet.cpp)
target_link_libraries(trud_classlib PUBLIC wininet)
