# Run by `cmake --install` (cmake/Install.cmake) with ORVEL_SOURCE_DIR set:
# installs the public headers (docs/SDK.md) into include/orvel/ under their
# paths in the tree, with every header they include by a quoted path.
cmake_policy(VERSION 3.25)

set(ORVEL_PUBLIC_HEADER_GLOBS
  Scripts/EngineAPI/*.h               # the engine API assembly: the classes scripts call,
  Scripts/EngineAPI/*/*.h             # a folder per engine subsystem they front
  Platform/Calvex/Calvex.h            # the object model script classes are written in
  Platform/Calvex/AssemblyLibraryEntry.h # the entry function of a script library
  Platform/Calvex/Dictionary.h        # the class library's collections and locks that scripts use
  Platform/Calvex/HashSet.h           #   beyond the object model's own
  Platform/Calvex/Interlocked.h
  Platform/Calvex/Monitor.h
  Platform/Calvex/StringSplits.h      # the class library's string splits, substrings and containment
  Platform/Calvex/PrimitiveTexts.h    #   and its number and boolean texts
  Platform/Calvex/FieldFormerNames.h  # former names of stored fields
  Platform/Calvex/ShutdownHandlers.h  # what a library runs to let go of its managed references
  Runtime/Core/Utilities/Format.h)    # printf-style text for logs

set(pending "")
foreach(pattern IN LISTS ORVEL_PUBLIC_HEADER_GLOBS)
  file(GLOB matches RELATIVE ${ORVEL_SOURCE_DIR} ${ORVEL_SOURCE_DIR}/${pattern})
  if(NOT matches)
    message(FATAL_ERROR "no public header matches ${pattern}")
  endif()
  list(APPEND pending ${matches})
endforeach()

set(headers "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST headers)
    continue()
  endif()
  list(APPEND headers ${header})
  file(STRINGS ${ORVEL_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${ORVEL_SOURCE_DIR}/${included})
      message(FATAL_ERROR "${header}: includes \"${included}\", which is not in the tree")
    endif()
    list(APPEND pending ${included})
  endforeach()
endwhile()

list(SORT headers)
foreach(header IN LISTS headers)
  get_filename_component(folder ${header} DIRECTORY)
  file(INSTALL ${ORVEL_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_PREFIX}/include/orvel/${folder})
endforeach()

# Games written when the engine API was one flat folder include its headers there: each subsystem folder's
# header is also reached from the flat path, through a header that includes it.
file(GLOB foldered RELATIVE ${ORVEL_SOURCE_DIR}/Scripts/EngineAPI ${ORVEL_SOURCE_DIR}/Scripts/EngineAPI/*/*.h)
foreach(header IN LISTS foldered)
  get_filename_component(name ${header} NAME)
  if(EXISTS ${ORVEL_SOURCE_DIR}/Scripts/EngineAPI/${name})
    message(FATAL_ERROR "Scripts/EngineAPI/${header}: its flat path is another header's")
  endif()
  file(WRITE ${CMAKE_INSTALL_PREFIX}/include/orvel/Scripts/EngineAPI/${name}
       "// The engine API's header at its flat path of earlier SDKs.\n#pragma once\n"
       "#include \"Scripts/EngineAPI/${header}\"\n")
endforeach()
