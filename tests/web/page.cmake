# The game's web page in headless Chromium, played as a player plays it: the site that
# `make web` builds in build-web/site/ (make test builds it first). The site is the same
# whatever this build is, so a sanitizer build leaves these to the plain one.
find_program(VROK_NODE node)
if(VROK_NODE AND NOT VROK_SANITIZE)
  foreach(case play depth16 music keys gesture)
    add_test(NAME web.page.${case}
             COMMAND ${VROK_NODE} ${CMAKE_CURRENT_LIST_DIR}/page-test
                     ${CMAKE_SOURCE_DIR}/build-web/site ${case})
    # One Chromium at a time: the browser tests share the machine's cores.
    set_tests_properties(web.page.${case} PROPERTIES LABELS web RESOURCE_LOCK chromium
                                                     TIMEOUT 180)
  endforeach()
endif()
