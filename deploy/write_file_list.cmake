# Install step: writes util/file.lst, the list of installed files that the
# program checks at start, from the files this installation has just put in
# place, with their real sizes. Line 1 names the supported model
# (SCANVET_SUPPORTED_MODEL), line 2 the number of entries, then four lines
# per entry: "Win" (the program's folder), the name below it with Windows
# separators, the size in bytes, and the package version (not read).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(list_file "${root}/util/file.lst")

set(names "")
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH name "${root}" "${installed}")
  if(NOT name STREQUAL "util/file.lst" AND NOT name MATCHES "^\\.\\./")
    list(APPEND names "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

list(LENGTH names count)
set(text "${SCANVET_SUPPORTED_MODEL}\n${count}\n")
foreach(name IN LISTS names)
  file(SIZE "${root}/${name}" size)
  string(REPLACE "/" "\\" windows_name "${name}")
  string(APPEND text "Win\n${windows_name}\n${size}\n1.0\n")
endforeach()

message(STATUS "Writing: ${list_file}")
file(WRITE "${list_file}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${list_file}")
