# Pictures and archives: the zip archive reader, the picture reader with its exceptions and the
# BMP and PNG decoders are portable (tested and fuzzed natively too); the sprite surfaces, the
# colour-key blits and the PNG pictures' bitmaps are GDI and exist only in the win32 build.
add_library(trud_ui_graphics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zip_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_os_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_entry_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asl_exception.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asl_resource_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_pixels.cpp)
if(TRUD_WIN32)
  target_sources(trud_ui_graphics PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/asl_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/asl_blit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_image.cpp)
  target_link_libraries(trud_ui_graphics PUBLIC gdi32 msimg32)
endif()
target_link_libraries(trud_ui_graphics PUBLIC trud::compat PRIVATE trud::minizip trud::png trud::zlib)
add_library(trud::ui_graphics ALIAS trud_ui_graphics)
