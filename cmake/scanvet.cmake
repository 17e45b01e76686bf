# Helpers shared by the module CMake files.

# A module library: static, position independent, headers reached as
# "module/file.h". Which module may include which is checked by the layering
# test (tools/check_layering.py), not by include paths.
function(scanvet_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# A module's test folder, built only with SCANVET_TESTS: the one place that
# decides whether tests and their helpers are compiled.
function(scanvet_tests folder)
  if(SCANVET_TESTS)
    add_subdirectory(${folder})
  endif()
endfunction()

# One GoogleTest executable per module, run by CTest as one test.
function(scanvet_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# A tool the build runs on the build machine. A cross build does not compile
# it: it runs the one from the build machine's build (host_tools).
function(scanvet_build_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${SCANVET_HOST_TOOLS_DIR}/bin/${name})
    add_dependencies(${name} host_tools)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  endif()
endfunction()

# A library loaded by name at run time (plug-ins, the access library, test
# fixtures): no "lib" prefix, no undefined symbols, calls inside it bound to
# its own copies, and exactly the EXPORTS names visible, which a test checks.
function(scanvet_loadable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;EXPORTS" ${ARGN})
  if(NOT ARG_EXPORTS)
    message(FATAL_ERROR "scanvet_loadable(${name}): EXPORTS names no entry")
  endif()
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})

  scanvet_export_only(${name} ${ARG_EXPORTS})
  if(NOT WIN32)
    target_link_options(${name} PRIVATE -Wl,-z,defs -Wl,-Bsymbolic)
  endif()

  # The vptr check needs the type information of the program's classes, which
  # stays inside the program: a loaded library knows them only by their virtual
  # operations.
  if(SCANVET_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# Makes `target` export exactly the C names given and checks that it does:
# a version script and a test of the dynamic symbols on ELF; on Windows a
# module-definition file (names undecorated) and a check of the PE export
# table after each link, which covers the builds whose tests do not run.
function(scanvet_export_only target)
  set(names ${ARGN})
  if(WIN32)
    list(JOIN names "\n  " lines)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    file(WRITE ${file}.in "EXPORTS\n  ${lines}\n")
    configure_file(${file}.in ${file} COPYONLY)
    target_sources(${target} PRIVATE ${file})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:${target}>
              "-DEXPECTED=${names}" -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake
      VERBATIM)
  else()
    list(JOIN names ";\n    " globals)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(WRITE ${file}.in "{\n  global:\n    ${globals};\n  local: *;\n};\n")
    configure_file(${file}.in ${file} COPYONLY)
    target_link_options(${target} PRIVATE -Wl,--version-script=${file})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${file})
    if(SCANVET_TESTS)
      add_test(NAME ${target}_exports
               COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
                       "-DEXPECTED=${names}" -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
    endif()
  endif()
endfunction()

# Compiles each source for the 32-bit target (syntax only: these machines run
# no 32-bit code), so its static_asserts prove the 32-bit layouts. The compiler's
# dependency file makes a change in any included header run the check again.
# The Windows builds skip it: their 32-bit build compiles these sources itself.
function(scanvet_check_32bit name)
  if(WIN32)
    return()
  endif()
  set(stamps "")
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(base ${source} NAME_WE)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_${base}.stamp)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_CXX_COMPILER} -m32 -std=c++20 ${SCANVET_PLATFORM_DEFINITIONS}
              -I${PROJECT_SOURCE_DIR} -fsyntax-only -MD -MF ${stamp}.d -MT ${stamp} ${path}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${path}
      DEPFILE ${stamp}.d
      COMMENT "Checking ${source} on the 32-bit target")
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${stamps})
endfunction()
