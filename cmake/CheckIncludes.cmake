# Fails when a source folder includes a header of a layer above it (run by ctest as a script).
#
# Each rule is "FOLDER=ALLOWED;ALLOWED...": every quoted #include in FOLDER (under SRC) must start
# with one of the allowed prefixes. Qt headers are allowed only in platform/qt.
set(rules
  "platform/system=platform/system/"
  "platform/graphics=platform/system/|platform/graphics/"
  "platform/framework=platform/system/|platform/graphics/|platform/framework/"
  "foundation=platform/system/|platform/graphics/|platform/framework/|foundation/"
  "ui/widgets=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|drawing/|ui/widgets/"
  "shell=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|hiddenline/|drawing/|exchange/|ui/widgets/|shell/"
  "tools=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|hiddenline/|drawing/|exchange/|ui/widgets/|shell/|tools/"
  "ui/startup=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|hiddenline/|drawing/|exchange/|ui/|shell/|tools/"
  "ui/palettes=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|hiddenline/|drawing/|exchange/|ui/|shell/|tools/"
  "ui/pages=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|hiddenline/|drawing/|exchange/|ui/|shell/|tools/"
  "ui/dialogs=platform/system/|platform/graphics/|platform/framework/|foundation/|database/|elements/|hiddenline/|drawing/|exchange/|ui/|shell/|tools/"
)

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "=" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "|" ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<Q")
        list(APPEND faults "${path}: Qt outside platform/qt: ${line}")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target "${CMAKE_MATCH_1}")
        set(ok FALSE)
        foreach(prefix IN LISTS allowed)
          string(FIND "${target}" "${prefix}" at)
          if(at EQUAL 0)
            set(ok TRUE)
          endif()
        endforeach()
        if(NOT ok)
          list(APPEND faults "${path}: ${folder} may not include \"${target}\"")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" "\n" text "${faults}")
  message(FATAL_ERROR "Includes against the layering:\n${text}")
endif()
message(STATUS "Every folder includes only its own layer and those beneath it")
