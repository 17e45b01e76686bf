# Runs a program as it starts in a terminal without a display and checks its
# exit code, its standard output and its error output.
# Run as: cmake -DPROGRAM=<file> [-DARGS=<a;b>] -DRESULT=<code>
#               [-DSTDOUT=<regex>] [-DSTDERR=<regex>] -P check_headless_run.cmake
foreach(variable DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM)
  unset(ENV{${variable}})
endforeach()
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("exit ${result}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT result STREQUAL "${RESULT}")
  message(FATAL_ERROR "expected exit ${RESULT}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "stdout does not match: ${STDOUT}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "stderr does not match: ${STDERR}")
endif()
