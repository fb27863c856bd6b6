# The golden replays in the browser: every tests/replay/<name> whose options the browser tool
# takes is played by vrok-replay and by tools/web-replay (headless Chromium on the browser
# build in build-web/site/), and both must give the same transcript, byte for byte, and the
# same pixels in the frames compared. Replays that need the headless backend's own controls
# (--fail, --modes: a failing display set-up step, other display modes) stay native only.
find_program(VROK_NODE node)
if(VROK_NODE AND NOT VROK_SANITIZE)
  # The golden replays, and a few of the browser's own (its early keys, other options).
  file(GLOB web_replay_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replay/*.keys
       ${CMAKE_CURRENT_LIST_DIR}/replays/*.keys)
  foreach(script IN LISTS web_replay_scripts)
    get_filename_component(name ${script} NAME_WE)
    get_filename_component(folder ${script} DIRECTORY)
    set(args_file ${folder}/${name}.args)
    set(replay_args "")
    if(EXISTS ${args_file})
      file(READ ${args_file} replay_args)
    endif()
    if(replay_args MATCHES "--(fail|modes)")
      continue()
    endif()
    add_test(NAME web.replay.${name}
             COMMAND ${VROK_NODE} ${CMAKE_CURRENT_LIST_DIR}/compare-web-replay
                     $<TARGET_FILE:vrok-replay> ${CMAKE_SOURCE_DIR}/tools/web-replay
                     ${folder}/${name})
    # One Chromium at a time: the browser tests share the machine's cores.
    set_tests_properties(web.replay.${name} PROPERTIES LABELS web RESOURCE_LOCK chromium
                                                       TIMEOUT 300)
  endforeach()
endif()

# The program's random numbers in the browser are those of the native C library.
if(VROK_NODE AND NOT VROK_SANITIZE)
  add_test(NAME web.random_sequence
           COMMAND ${VROK_NODE} ${CMAKE_CURRENT_LIST_DIR}/random-sequence)
  set_tests_properties(web.random_sequence PROPERTIES LABELS web RESOURCE_LOCK chromium
                                                      TIMEOUT 120)
endif()

# The browser tool refuses faulty command lines and key scripts as vrok-replay does (no
# browser is started for them).
if(VROK_NODE AND NOT VROK_SANITIZE)
  add_test(NAME web.replay_options
           COMMAND ${VROK_NODE} ${CMAKE_CURRENT_LIST_DIR}/options-match $<TARGET_FILE:vrok-replay>
                   ${CMAKE_SOURCE_DIR}/tools/web-replay)
  set_tests_properties(web.replay_options PROPERTIES LABELS web)
endif()
