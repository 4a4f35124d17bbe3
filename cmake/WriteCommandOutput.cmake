# Script mode (cmake -P): runs COMMAND (a list), optionally fed from INPUT, and writes its
# standard output to OUTPUT; fails the build when the command fails or writes nothing.
#   cmake -DCOMMAND=<program;args...> -DOUTPUT=<file> [-DINPUT=<file>] -P WriteCommandOutput.cmake
if(NOT DEFINED COMMAND OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "WriteCommandOutput: COMMAND and OUTPUT are required")
endif()
set(input_option)
if(INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${COMMAND} ${input_option}
                OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE result)
file(SIZE ${OUTPUT}.part size)
if(NOT result EQUAL 0 OR size EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "WriteCommandOutput: '${COMMAND}' failed (${result}) or wrote nothing")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
