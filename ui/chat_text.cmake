# The portable half of the chat display: chat tag text and the link-signing host check. Built
# in both builds so that its tests also run natively.
add_library(trud_ui_chat_text STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chat_tag_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_link_host.cpp)
target_link_libraries(trud_ui_chat_text PUBLIC trud::compat PRIVATE trud::base)
add_library(trud::ui_chat_text ALIAS trud_ui_chat_text)
