# Browser tests: each part keeps its tests in a .cmake file of its own beside this one.
file(GLOB web_test_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM web_test_parts ${CMAKE_CURRENT_LIST_DIR}/extra.cmake)
foreach(part IN LISTS web_test_parts)
  include(${part})
endforeach()
