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

  list(JOIN ARG_EXPORTS ";\n    " globals)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${script}.in "{\n  global:\n    ${globals};\n  local: *;\n};\n")
  configure_file(${script}.in ${script} COPYONLY)
  target_link_options(${name} PRIVATE -Wl,-z,defs -Wl,-Bsymbolic -Wl,--version-script=${script})
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${script})

  # The vptr check needs the type information of the program's classes, which
  # stays inside the program: a loaded library knows them only by their virtual
  # operations.
  if(SCANVET_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=vptr)
  endif()

  if(SCANVET_TESTS)
    add_test(NAME ${name}_exports
             COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${name}>
                     "-DEXPECTED=${ARG_EXPORTS}" -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
  endif()
endfunction()

# Compiles each source for the 32-bit target (syntax only: these machines run
# no 32-bit code), so its static_asserts prove the 32-bit layouts. The compiler's
# dependency file makes a change in any included header run the check again.
function(scanvet_check_32bit name)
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
