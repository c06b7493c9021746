# How the game is linked: the desktop and test builds take Debian's shared libraries; the
# package build (PONDREL_PACKAGE, the `package` preset) is made as a phone package would be:
# optimised for size with link-time optimisation (see pondrel_package_hot_code for the code
# that stays optimised for speed), unused functions and data dropped at link time, and SDL2
# and SQLite linked in from their static archives. (Those two come nearly whole all the same:
# SQLite's archive is one object, and SDL's table of entry points refers to every function.)
# Libraries without an archive (HarfBuzz, raqm, Bullet) stay shared, and so do those they
# load themselves (FreeType, FriBiDi, and the C++ runtime Bullet is built against): a second
# copy of those inside the game would only add to the package.
#
# Modules link SDL2 as ${PONDREL_SDL2_TARGET}; SQLite's FindSQLite3 takes the archive found
# here.
if(PONDREL_PACKAGE)
    # In place of the build type's -O3, for compiling and for the link-time code generation.
    foreach(lang C CXX)
        string(REPLACE "-O3" "-Os" CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
    endforeach()
    add_compile_options(-ffunction-sections -fdata-sections)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    # Relative relocations packed (DT_RELR, read by glibc 2.36 and Android 9 on): the binary's
    # vtables and pointer tables otherwise need 24 bytes of relocation each.
    add_link_options(-Wl,--gc-sections -Wl,-O1 -Wl,--as-needed -Wl,-z,pack-relative-relocs)
    find_library(SQLite3_LIBRARY NAMES libsqlite3.a REQUIRED)
    set(PONDREL_SDL2_TARGET SDL2::SDL2-static)
else()
    set(PONDREL_SDL2_TARGET SDL2::SDL2)
endif()

# stb's image reader and writer compiled for the package with only what the game uses (PNG),
# and linked to `target` ahead of Debian's archive, whose objects carry every format.
function(pondrel_package_stb target)
    if(NOT PONDREL_PACKAGE)
        return()
    endif()
    set(unit ${PROJECT_BINARY_DIR}/stb_png.c)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
")
    add_library(pondrel_stb_png STATIC ${unit})
    target_include_directories(pondrel_stb_png PRIVATE ${STB_INCLUDE_DIR})
    target_link_libraries(${target} INTERFACE pondrel_stb_png)
endfunction()

# Code that every frame runs (the object loop, transforms, physics, the game's per-frame
# behaviours, the mixer, the frame plan) keeps the release build's -O3 in the package build: at
# -Os the frame benchmarks ran 25-50% slower, at -O2 the physics step 15%, for 20-80 KiB
# less. Called once all targets exist.
function(pondrel_package_hot_code)
    if(NOT PONDREL_PACKAGE)
        return()
    endif()
    foreach(target engine_core engine_physics engine_routine engine_tween engine_audio
                   engine_render game_gameplay)
        if(TARGET ${target})
            target_compile_options(${target} PRIVATE -O3)
        endif()
    endforeach()
endfunction()
