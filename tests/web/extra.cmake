# Browser tests: each part keeps its tests in a file of its own.
include(${CMAKE_CURRENT_LIST_DIR}/replay.cmake)
