# Runs "hostprobe --report" on this machine: it must end normally and print
# either the report's header lines or the driver line.
execute_process(COMMAND ${PROGRAM} --report RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE errors)
message("${report}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "hostprobe --report ended with ${result}")
endif()
if(NOT report MATCHES "^(Could not open PCIPEEK\\.VXD\\.\n|BIOSName:    [^\n]*\nBIOSVersion: [^\n]*\nBIOSDate:    [^\n]*\nVersion:    [^\n]*\nVersionNumber:    [^\n]+\n(\nChipset\n.*\n)?)$")
  message(FATAL_ERROR "hostprobe --report printed no report")
endif()
