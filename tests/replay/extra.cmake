# Golden replays: every tests/replay/<name>.keys is played by vrok-replay (with the options in
# <name>.args, if present) and its transcript compared line by line with <name>.jsonl.
file(GLOB replay_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.keys)
foreach(script IN LISTS replay_scripts)
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME replay.${name}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare-replay $<TARGET_FILE:vrok-replay>
                   ${CMAKE_CURRENT_LIST_DIR}/${name})
  set_tests_properties(replay.${name} PROPERTIES LABELS replay)
endforeach()
