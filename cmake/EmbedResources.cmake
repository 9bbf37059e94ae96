# Embeds the files listed in resources/index.txt into a library, looked up by type and number.
#
# Each line of the index is "TYPE ID PATH": TYPE the four-character type ('_' stands for a space),
# ID the resource number, PATH relative to the index. Lines starting with "//" are comments.

set(KUV_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake")

function(kuv_embed_resources target index)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${index}")
  get_filename_component(root "${index}" DIRECTORY)
  file(STRINGS "${index}" lines)
  set(deps "${index}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^//")
      continue()
    endif()
    if(NOT line MATCHES "^(....)[ \t]+(-?[0-9]+)[ \t]+(.+)$")
      message(FATAL_ERROR "resources/index.txt: bad line '${line}'")
    endif()
    list(APPEND deps "${root}/${CMAKE_MATCH_3}")
  endforeach()
  set(out "${CMAKE_BINARY_DIR}/generated/EmbeddedResources.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DINDEX=${index} -DOUT=${out} -P "${KUV_EMBED_SCRIPT}"
    DEPENDS ${deps} "${KUV_EMBED_SCRIPT}"
    COMMENT "Embedding resources"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
