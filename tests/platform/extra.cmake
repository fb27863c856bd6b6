# The baked text service is held against the FreeType one: the program's fonts are baked at
# build time by vrok-bake-fonts and compiled into the platform tests.
set(baked_fonts ${CMAKE_BINARY_DIR}/generated/baked_fonts.cpp)
add_custom_command(OUTPUT ${baked_fonts}
                   COMMAND vrok-bake-fonts ${baked_fonts}
                   DEPENDS vrok-bake-fonts
                   COMMENT "Baking the program's fonts")
target_sources(test_platform PRIVATE ${baked_fonts})
