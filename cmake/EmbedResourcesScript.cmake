# Writes a C++ source holding every resource of the index as a byte array (run at build time).
get_filename_component(root "${INDEX}" DIRECTORY)
file(STRINGS "${INDEX}" lines)
set(arrays "")
set(entries "")
set(n 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*$" OR line MATCHES "^//")
    continue()
  endif()
  string(REGEX MATCH "^(....)[ \t]+(-?[0-9]+)[ \t]+(.+)$" _ "${line}")
  set(type "${CMAKE_MATCH_1}")
  set(id "${CMAKE_MATCH_2}")
  string(STRIP "${CMAKE_MATCH_3}" path)
  string(REPLACE "_" " " type "${type}")
  file(READ "${root}/${path}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "static const unsigned char kData${n}[] = {${bytes}0x00};\n")
  string(APPEND entries "  {\"${type}\", ${id}, kData${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE "${OUT}.tmp"
"// Generated from resources/index.txt at build time; do not edit.\n"
"#include \"platform/system/EmbeddedResources.h\"\n\n"
"namespace platform {\n\n"
"${arrays}\n"
"static const EmbeddedResource kTable[] = {\n${entries}  {\"\", 0, nullptr, 0}\n};\n\n"
"std::span<const EmbeddedResource> EmbeddedResourceTable()\n{\n  return {kTable, ${n}};\n}\n\n"
"}  // namespace platform\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
