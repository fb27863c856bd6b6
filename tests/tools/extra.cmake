target_link_libraries(test_tools PRIVATE vrok_replay_script)
# vrok-replay's answers to careless arguments and inputs, case by case.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME tools.replay_inputs
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/replay_inputs.py
                 $<TARGET_FILE:vrok-replay>)
set_tests_properties(tools.replay_inputs PROPERTIES LABELS tools TIMEOUT 300)
