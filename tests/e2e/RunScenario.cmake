# Runs one scenario script in a folder of its own, emptied first, with a fresh data folder in it.
# Called by CTest with -DSECT -DASSETS -DSCRIPT -DWORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
execute_process(
  COMMAND ${SECT} --headless --data-dir ${WORK}/data --assets ${ASSETS} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} ended with ${result}")
endif()
