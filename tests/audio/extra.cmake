# End to end through the SDL backend: the music played for two seconds into SDL's disk audio
# driver, which writes what a sound card would have played to a file.
if(NOT VROK_SDL)
  return()
endif()

add_executable(audio_disk_playback ${CMAKE_CURRENT_LIST_DIR}/disk/disk_playback.cpp)
target_link_libraries(audio_disk_playback PRIVATE vrok_support vrok_platform_sdl)

set(audio_disk_dir ${CMAKE_CURRENT_BINARY_DIR}/audio_disk)
file(MAKE_DIRECTORY ${audio_disk_dir})
add_test(NAME audio.disk_playback COMMAND audio_disk_playback WORKING_DIRECTORY ${audio_disk_dir})
set_tests_properties(audio.disk_playback PROPERTIES
  LABELS audio TIMEOUT 60
  ENVIRONMENT "SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${audio_disk_dir}/output.raw")
