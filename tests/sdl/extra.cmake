# Tests of the SDL backend itself. They link vrok_platform_sdl instead of the headless
# backend, so their sources live in subfolders that the per-folder test glob does not see.
if(NOT VROK_SDL)
  return()
endif()

# Unit tests on SDL's "dummy" video driver: no display needed.
file(GLOB sdl_unit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unit/*.cpp)
add_executable(test_sdl_backend ${sdl_unit_sources})
target_link_libraries(test_sdl_backend PRIVATE vrok_platform_sdl GTest::gtest_main)
gtest_discover_tests(test_sdl_backend DISCOVERY_TIMEOUT 60 PROPERTIES LABELS sdl)

# The smoke program: a real window on a real X server (Xvfb), checked by screenshots and
# xdotool key presses. Skipped when those tools are missing.
add_executable(sdl_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke/sdl_smoke.cpp)
target_link_libraries(sdl_smoke PRIVATE vrok_platform_sdl)
add_test(NAME sdl.xvfb_window COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_sdl.sh
                                      $<TARGET_FILE:sdl_smoke>)
set_tests_properties(sdl.xvfb_window PROPERTIES LABELS "sdl;xserver" SKIP_RETURN_CODE 77 TIMEOUT 300)

# An X error does not end the program: a request for a window that is gone, under Xvfb.
find_package(X11 REQUIRED)
add_executable(x_error ${CMAKE_CURRENT_LIST_DIR}/x11/x_error.cpp)
target_link_libraries(x_error PRIVATE vrok_platform_sdl X11::X11)
add_test(NAME sdl.x_error COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_x_error.sh
                                  $<TARGET_FILE:x_error>)
set_tests_properties(sdl.x_error PROPERTIES LABELS "sdl;xserver" TIMEOUT 60)

# The start-up dialog worked by a game pad (SDL's virtual game controllers). A dialog shows
# only where somebody could answer it, so these run on a real X server (Xvfb).
add_executable(test_sdl_dialog_pad ${CMAKE_CURRENT_LIST_DIR}/dialog/dialog_pad_test.cpp)
target_link_libraries(test_sdl_dialog_pad PRIVATE vrok_display vrok_platform_sdl GTest::gtest_main)
add_test(NAME sdl.dialog_pad COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/on_xvfb.sh
                                     $<TARGET_FILE:test_sdl_dialog_pad>)
set_tests_properties(sdl.dialog_pad PROPERTIES LABELS "sdl;xserver" TIMEOUT 120 RUN_SERIAL TRUE)
