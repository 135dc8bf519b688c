# Read by ctest before it runs the tests: asks the game which levels it
# holds (little-surgeon --levels) and adds the runs of each, so a level that
# lands is played without a line here:
#   bot.whole_game_patientP     the whole game from launch, through every level's Next and
#                               loading screen to the level screen after the last
#   bot.levelL_stageS           the bot finishes level L from the start of stage S
#   monkey.levelL_stageS        30 s of monkey on that stage, then the bot finishes the level
#   bot.levelL_patientP         level L with each patient the level screen draws for it; a
#                               patient the next level's screen cannot draw goes on into it
# LS_BIN and BOT_SH are set by the file that includes this one.
execute_process(COMMAND ${LS_BIN} --headless --levels
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  # Shows as a failing test that says what went wrong.
  add_test(e2e.level_table ${LS_BIN} --headless --levels)
  return()
endif()

string(REGEX MATCHALL "level [0-9]+ stages [0-9]+ patients [0-9]+" rows "${listing}")
set(levels "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "level ([0-9]+) stages ([0-9]+) patients ([0-9]+)" _ "${row}")
  list(APPEND levels ${CMAKE_MATCH_1})
  set(stages_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  set(patients_${CMAKE_MATCH_1} ${CMAKE_MATCH_3})
endforeach()
list(JOIN levels "," every_level)
list(GET levels 0 first_level)

foreach(patient RANGE 1 ${patients_${first_level}})
  add_test(bot.whole_game_patient${patient} bash ${BOT_SH} ${LS_BIN} ${patient} ${every_level}
    LevelScreen)
endforeach()

foreach(level IN LISTS levels)
  foreach(stage RANGE 1 ${stages_${level}})
    add_test(bot.level${level}_stage${stage} ${LS_BIN} --headless --seed ${stage}
      --start ${level}:${stage}:1 --autoplay ${level})
    # The patients take turns from stage to stage.
    math(EXPR patient "(${stage} - 1) % ${patients_${level}} + 1")
    add_test(monkey.level${level}_stage${stage} ${LS_BIN} --headless --seed ${stage}
      --start ${level}:${stage}:${patient} --monkey 30 --autoplay ${level})
  endforeach()
  foreach(patient RANGE 1 ${patients_${level}})
    set(chain ${level})
    math(EXPR next "${level} + 1")
    while(DEFINED patients_${next})
      if(NOT patient GREATER ${patients_${next}})
        break()
      endif()
      list(APPEND chain ${next})
      math(EXPR next "${next} + 1")
    endwhile()
    list(JOIN chain "," chain)
    add_test(bot.level${level}_patient${patient} ${LS_BIN} --headless --seed ${patient}
      --start ${level}:1:${patient} --autoplay ${chain})
  endforeach()
endforeach()
