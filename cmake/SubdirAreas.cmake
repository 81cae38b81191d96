# trud_add_area_dirs([EXCLUDE name...]): adds every sub-folder of the current folder that has a
# CMakeLists.txt, in name order (tests/, bench/ and fuzz/ hold one folder per area).
function(trud_add_area_dirs)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT areas)
  foreach(area IN LISTS areas)
    if(NOT area IN_LIST A_EXCLUDE AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
