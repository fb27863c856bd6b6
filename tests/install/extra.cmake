# What `cmake --install` and `cpack -G DEB` make of this build: the game, its desktop entry,
# icons, manual page and AppStream metadata, and the Debian package with its fields,
# documents and dependencies, checked by lintian.
if(NOT TARGET vrok)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME install.files
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_install.py files
                 ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
add_test(NAME install.deb
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_install.py deb
                 ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
# lintian and dpkg-query take a minute or more on a busy machine.
set_tests_properties(install.files install.deb PROPERTIES LABELS install TIMEOUT 300)
