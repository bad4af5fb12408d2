# Runs one scenario in a folder of its own, emptied first, with a fresh data folder in it: each
# script of SCRIPTS (separated by '|') is one launch of the game over that same data folder.
# Called by CTest with -DSECT -DASSETS -DSCRIPTS -DWORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
string(REPLACE "|" ";" scripts "${SCRIPTS}")
if(NOT scripts)
  message(FATAL_ERROR "scenario without a script (reconfigure the build)")
endif()
foreach(script IN LISTS scripts)
  execute_process(
    COMMAND ${SECT} --headless --data-dir ${WORK}/data --assets ${ASSETS} --script ${script}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scenario ${script} ended with ${result}")
  endif()
endforeach()
