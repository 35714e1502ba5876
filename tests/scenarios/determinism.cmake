# The same script and seed give the same end state, run after run.
foreach(i 1 2)
  file(REMOVE ${PREFS})
  execute_process(COMMAND ${EXE} --headless --seed 11 --prefs ${PREFS} --script ${SCRIPT}
                  OUTPUT_VARIABLE out${i} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${i} failed:\n${out${i}}")
  endif()
endforeach()
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "runs differ:\n${out1}\n---\n${out2}")
endif()
message(STATUS "both runs:\n${out1}")
