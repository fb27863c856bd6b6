# The start-up dialog on the SDL backend: the real dialog procedure in a real window under
# Xvfb, driven with xdotool and checked by screenshots; and the same program without a display.
# The program links the SDL backend, so its source lives in a subfolder that the per-folder
# test glob does not see.
if(NOT VROK_SDL)
  return()
endif()

add_executable(setup_dialog_sdl ${CMAKE_CURRENT_LIST_DIR}/program/setup_dialog_sdl.cpp)
target_link_libraries(setup_dialog_sdl PRIVATE vrok_display vrok_platform_sdl)

add_test(NAME dialog.sdl_xvfb COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_dialog.sh
                                      $<TARGET_FILE:setup_dialog_sdl>)
set_tests_properties(dialog.sdl_xvfb PROPERTIES LABELS "dialog;xserver" SKIP_RETURN_CODE 77 TIMEOUT 180)

# Without a display (or on a driver nobody sees) the dialog cannot appear: the run goes on
# with its defaults.
foreach(driver x11 dummy)
  add_test(NAME dialog.sdl_no_display_${driver}
           COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                   SDL_VIDEODRIVER=${driver} $<TARGET_FILE:setup_dialog_sdl>)
  set_tests_properties(dialog.sdl_no_display_${driver} PROPERTIES LABELS dialog TIMEOUT 60
                       PASS_REGULAR_EXPRESSION "go 1 exit 0 bits 32 raytracer 1")
endforeach()
