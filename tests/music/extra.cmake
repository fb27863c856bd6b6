# The committed module is exactly what the generator makes from the score, and well formed.
add_test(NAME music.module_reproducible COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_module.sh)
set_tests_properties(music.module_reproducible PROPERTIES LABELS music)
add_test(NAME music.players_accept COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_players.sh)
set_tests_properties(music.players_accept PROPERTIES LABELS music)
