# The real game under Xvfb, played with xdotool, its sound written by SDL's disk driver.
if(NOT VROK_SDL)
  return()
endif()
add_test(NAME e2e.play COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/play.sh $<TARGET_FILE:vrok>)
add_test(NAME e2e.dialog_exit COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dialog_exit.sh $<TARGET_FILE:vrok>)
add_test(NAME e2e.window_switch COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_switch.sh $<TARGET_FILE:vrok>)
add_test(NAME e2e.options COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/options.sh $<TARGET_FILE:vrok>
                                    ${PROJECT_VERSION})
set_tests_properties(e2e.options PROPERTIES LABELS e2e TIMEOUT 60)
add_test(NAME e2e.no_display
         COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy $<TARGET_FILE:vrok>)
set_tests_properties(e2e.play e2e.dialog_exit e2e.window_switch PROPERTIES LABELS "e2e;xserver" TIMEOUT 240 RUN_SERIAL TRUE)
set_tests_properties(e2e.no_display PROPERTIES LABELS e2e TIMEOUT 60
                     PASS_REGULAR_EXPRESSION "FAILED \\(no display")

# The display object itself (TDisplay, Present, TFont) on the SDL backend at every depth.
add_executable(display_proof ${CMAKE_CURRENT_LIST_DIR}/program/display_proof.cpp)
target_link_libraries(display_proof PRIVATE vrok_display vrok_gfx vrok_platform_sdl)
add_test(NAME e2e.display_proof COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/proof.sh
                                        $<TARGET_FILE:display_proof>)
set_tests_properties(e2e.display_proof PROPERTIES LABELS "e2e;xserver" TIMEOUT 240 RUN_SERIAL TRUE)
