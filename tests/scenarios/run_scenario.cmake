# Runs one console script headless against a fresh stored-settings file.
#   cmake -DEXE=... -DSCRIPT=... -DPREFS=... -P run_scenario.cmake
file(REMOVE ${PREFS} ${PREFS}.bak)
execute_process(COMMAND ${EXE} --headless --seed 7 --prefs ${PREFS} --script ${SCRIPT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (exit ${rc})")
endif()
