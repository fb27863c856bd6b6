# Long unattended runs of the whole game on the headless backend: seeded random keys and the
# run's invariants checked after every frame (tools/replay/invariants.cpp). They run in every
# build, the sanitizer build included.
target_link_libraries(test_soak PRIVATE vrok_replay_script)

# A million game frames at the normal pace (about 4.6 hours of virtual time).
add_test(NAME soak.million_frames
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/soak.sh $<TARGET_FILE:vrok-replay> 1000000 4.6
                 --random-keys 20261212)
# The counter already ten hours on at the start, and ten more hours of virtual time in the run
# (0.36 s per presentation): no clock goes back or negative, every phase keeps moving.
add_test(NAME soak.ten_hours
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/soak.sh $<TARGET_FILE:vrok-replay> 100000 20
                 --random-keys 36000 --clock-offset-hours 10 --ms-per-present 360)
set_tests_properties(soak.million_frames soak.ten_hours PROPERTIES LABELS soak TIMEOUT 1800)
# The longest test of all (minutes in the sanitizer build): started first in parallel runs.
set_tests_properties(soak.million_frames PROPERTIES COST 100000)
