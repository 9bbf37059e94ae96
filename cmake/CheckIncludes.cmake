# Fails when a source folder includes a header of a layer above it, or of another folder of its own
# layer (run by ctest as a script; scripts/layer-graph.py reads the same list).
#
# The layers, lowest first; folders on one line are one layer and may not include each other. Every
# folder may include its own headers and those of every layer beneath it. Every folder under SRC
# that holds sources must be listed here, so a new folder is given its place before it builds. Qt
# headers are allowed only in platform/qt.
cmake_policy(VERSION 3.25)

set(layers
  "platform/system"
  "platform/graphics"
  "platform/framework"
  "platform/qt"
  "foundation"
  "hiddenline/core"
  "database"
  "drawing"
  "elements/building elements/drafting"
  "elements"
  "conversion"
  "exchange/import exchange/export"
  "widgets"
  "shell"
  "tools"
  "ui/frame"
  "ui/pages"
  "ui/palettes"
  "ui/dialogs"
  "ui/startup"
)

# A test may try the check on an order of its own: LAYERS, lowest first, separated by commas.
if(DEFINED LAYERS)
  string(REPLACE "," ";" layers "${LAYERS}")
endif()

set(faults "")
set(below "")
set(known "")

# A folder directly under SRC holds one run of consecutive layers, so that the top folders are
# layers too and a reader can tell from them alone what may use what.
set(tops "")
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "/.*" "" top "${folder}")
    list(LENGTH tops count)
    if(count GREATER 0)
      list(GET tops -1 last)
      if(top STREQUAL last)
        continue()
      endif()
    endif()
    if(top IN_LIST tops)
      list(APPEND faults "the layers of ${top}/ are not consecutive (at ${folder})")
    endif()
    list(APPEND tops "${top}")
  endforeach()
endforeach()
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  list(APPEND known ${folders})
  foreach(folder IN LISTS folders)
    # Only the folder's own files: a sub-folder is a layer of its own.
    file(GLOB files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
    foreach(path IN LISTS files)
      file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      foreach(line IN LISTS includes)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<Q")
          if(NOT folder STREQUAL "platform/qt")
            list(APPEND faults "${path}: Qt outside platform/qt: ${line}")
          endif()
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
          get_filename_component(target_folder "${CMAKE_MATCH_1}" DIRECTORY)
          if(NOT target_folder STREQUAL folder AND NOT target_folder IN_LIST below)
            list(APPEND faults "${path}: ${folder} may not include \"${CMAKE_MATCH_1}\"")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(APPEND below ${folders})
endforeach()

file(GLOB_RECURSE sources "${SRC}/*.h" "${SRC}/*.cpp")
foreach(path IN LISTS sources)
  file(RELATIVE_PATH relative "${SRC}" "${path}")
  get_filename_component(folder "${relative}" DIRECTORY)
  if(NOT folder IN_LIST known)
    list(APPEND faults "${path}: the folder ${folder} has no place in the layers")
  endif()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  # One line a fault, as it is: an error message would be wrapped.
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "Faults against the layering: ${count}")
endif()
message(STATUS "Every folder includes only its own layer and those beneath it")
