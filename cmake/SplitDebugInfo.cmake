# The win32 programs and DLLs leave the link stripped, their debug information in a file beside
# them (NAME.exe.debug, NAME.dll.debug) that the image names in its .gnu_debuglink section, so
# that gdb and addr2line still read a crash's addresses. Unstripped, an image is mostly DWARF,
# and Wine maps an image of 0x200 file alignment into private memory, debug sections and all.
# Appended to the link rules, so that every program and DLL of every folder takes the step.
set(_trud_split
  "${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
  "${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=<TARGET>.debug <TARGET>")
list(JOIN _trud_split " && " _trud_split)
foreach(lang C CXX)
  foreach(rule CMAKE_${lang}_LINK_EXECUTABLE CMAKE_${lang}_CREATE_SHARED_LIBRARY CMAKE_${lang}_CREATE_SHARED_MODULE)
    if(DEFINED ${rule})
      set(${rule} "${${rule}} && ${_trud_split}")
    endif()
  endforeach()
endforeach()
unset(_trud_split)
