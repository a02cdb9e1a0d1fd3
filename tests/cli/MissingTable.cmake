# A game folder with one rule table taken away: no scenario starts on made-up figures. Both run
# and check-data exit 2 and name the missing file's path.
#   cmake -DCLI=<tarnwake-cli> -DGAME_DIR=<data> -DTABLE=<Nations.dat> -DWORK_DIR=<dir>
#         -P MissingTable.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/game/Data)
foreach(folder Designs Scenarios Flags Sounds)
    file(CREATE_LINK ${GAME_DIR}/${folder} ${WORK_DIR}/game/${folder} SYMBOLIC)
endforeach()
file(GLOB tables ${GAME_DIR}/Data/*.dat)
foreach(table ${tables})
    get_filename_component(name ${table} NAME)
    if(NOT name STREQUAL TABLE)
        file(COPY ${table} DESTINATION ${WORK_DIR}/game/Data)
    endif()
endforeach()
foreach(command "run;Scenarios/Coronel.nsc;--minutes;5" "check-data")
    execute_process(COMMAND ${CLI} --seed 1 --game-dir ${WORK_DIR}/game --user-dir ${WORK_DIR}/user
                            ${command}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 2)
        message(FATAL_ERROR "${command}: exit ${code}, expected 2\n${out}\n${err}")
    endif()
    string(FIND "${out}${err}" "${WORK_DIR}/game/Data/${TABLE}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${command}: the path of ${TABLE} is not named:\n${out}\n${err}")
    endif()
endforeach()
