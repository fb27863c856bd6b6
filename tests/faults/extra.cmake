# Faults from outside on the real game under Xvfb (the same faults on the headless backend
# are the test_faults unit tests): no display, no audio device, a working directory that
# cannot be written, the window closed by the window manager and the X server gone in every
# phase, the terminal's hang-up, and the focus lost and regained in the middle of the game.
if(NOT VROK_SDL)
  return()
endif()

# Sends a window the close request a window manager's close button sends.
find_package(X11 REQUIRED)
add_executable(wm_close ${CMAKE_CURRENT_LIST_DIR}/x11/wm_close.cpp)
target_link_libraries(wm_close PRIVATE X11::X11)

add_test(NAME faults.no_display COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_display.sh $<TARGET_FILE:vrok>)
set_tests_properties(faults.no_display PROPERTIES LABELS faults TIMEOUT 120)

set(fault_scripts no_audio unwritable_cwd focus hangup)
foreach(script IN LISTS fault_scripts)
  add_test(NAME faults.${script}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${script}.sh $<TARGET_FILE:vrok>)
  list(APPEND fault_x_tests faults.${script})
endforeach()
foreach(phase dialog loading title game)
  add_test(NAME faults.window_closed_${phase}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_closed.sh $<TARGET_FILE:vrok>
                   $<TARGET_FILE:wm_close> ${phase})
  list(APPEND fault_x_tests faults.window_closed_${phase})
endforeach()
foreach(phase dialog loading title game)
  add_test(NAME faults.display_lost_${phase}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/display_lost.sh $<TARGET_FILE:vrok> ${phase})
  list(APPEND fault_x_tests faults.display_lost_${phase})
endforeach()
# Each has an X server of its own, but screenshots and timing are steadier one at a time.
set_tests_properties(${fault_x_tests} PROPERTIES LABELS "faults;xserver" TIMEOUT 180 RUN_SERIAL TRUE)
