# The game's assets as a phone package holds them, assembled in the build tree (the folder
# the game reads): the authored data files copied, the SVG icons rasterised into one atlas per
# screen density, the fonts subset to the characters the game shows, and the long music
# synthesised once into Ogg Vorbis. Only build tools touch SVG, full fonts and the encoder.
set(PONDREL_BUILT_ASSETS ${PROJECT_BINARY_DIR}/assets)
set(asset_src ${PROJECT_SOURCE_DIR}/assets)
set(asset_outputs)

# A package build holds the settings with the real store key (see cmake/store_key_check.cmake).
if(PONDREL_PACKAGE)
    set(PONDREL_STORE_PUBLIC_KEY "" CACHE STRING "The store's public key a package accepts")
    set(SETTINGS ${asset_src}/settings.json)
    set(DEV_KEY_PEM ${PROJECT_SOURCE_DIR}/dev/simulated_store/store_private_key.pem)
    set(KEY "${PONDREL_STORE_PUBLIC_KEY}")
    set(OUT ${PROJECT_BINARY_DIR}/package_settings.json)
    include(${PROJECT_SOURCE_DIR}/cmake/store_key_check.cmake)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SETTINGS})
endif()

# Authored data, copied as they are (the SVG sources become atlases below).
file(GLOB_RECURSE authored RELATIVE ${asset_src} CONFIGURE_DEPENDS ${asset_src}/*)
foreach(rel ${authored})
    if(rel MATCHES "^icons/.*\\.svg$")
        continue()
    endif()
    if(PONDREL_PACKAGE AND rel STREQUAL "settings.json")
        add_custom_command(OUTPUT ${PONDREL_BUILT_ASSETS}/${rel}
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/package_settings.json
                    ${PONDREL_BUILT_ASSETS}/${rel}
            DEPENDS ${PROJECT_BINARY_DIR}/package_settings.json VERBATIM)
        list(APPEND asset_outputs ${PONDREL_BUILT_ASSETS}/${rel})
        continue()
    endif()
    add_custom_command(OUTPUT ${PONDREL_BUILT_ASSETS}/${rel}
        COMMAND ${CMAKE_COMMAND} -E copy ${asset_src}/${rel} ${PONDREL_BUILT_ASSETS}/${rel}
        DEPENDS ${asset_src}/${rel} VERBATIM)
    list(APPEND asset_outputs ${PONDREL_BUILT_ASSETS}/${rel})
endforeach()

# Icons: one PNG atlas and index per density, 64 pixels an icon at 1x.
file(GLOB icon_svgs CONFIGURE_DEPENDS ${asset_src}/icons/*.svg)
set(icon_outputs)
foreach(d 1 2 3 4)
    list(APPEND icon_outputs ${PONDREL_BUILT_ASSETS}/icons/icons@${d}x.png
                             ${PONDREL_BUILT_ASSETS}/icons/icons@${d}x.txt)
endforeach()
# The package build also lets zopflipng find the smallest lossless encoding (the same pixels,
# about 20% fewer bytes, some seconds of build time per atlas).
set(icon_squeeze)
if(PONDREL_PACKAGE)
    find_program(ZOPFLIPNG zopflipng REQUIRED)
    foreach(d 1 2 3 4)
        set(atlas ${PONDREL_BUILT_ASSETS}/icons/icons@${d}x.png)
        list(APPEND icon_squeeze COMMAND ${ZOPFLIPNG} -y --filters=0me ${atlas} ${atlas})
    endforeach()
endif()
add_custom_command(OUTPUT ${icon_outputs}
    COMMAND pondrel_icon_atlas ${PONDREL_BUILT_ASSETS}/icons 64 ${icon_svgs}
    ${icon_squeeze}
    DEPENDS pondrel_icon_atlas ${icon_svgs}
    COMMENT "Rasterising the icons into density atlases" VERBATIM)
list(APPEND asset_outputs ${icon_outputs})

# Fonts: the faces the text engine uses, cut down to the characters of the string tables and
# data files, any text written in the code, the digits (Latin, Persian, Arabic-Indic), Latin-1
# and Persian punctuation. Glyph ids stay as in the full font. The TrueType hinting programs
# are left out: the text engine renders with FreeType's light (auto-hinted) mode, which does
# not run them.
find_program(HB_SUBSET hb-subset REQUIRED)
file(GLOB_RECURSE font_text_files CONFIGURE_DEPENDS ${asset_src}/*.strings ${asset_src}/*.json
    ${asset_src}/*.txt ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
    ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/engine/ui/*.cpp)
set(font_text ${PROJECT_BINARY_DIR}/font_text.txt)
add_custom_command(OUTPUT ${font_text}
    COMMAND ${CMAKE_COMMAND} -DOUT=${font_text} "-DFILES=${font_text_files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/concat_files.cmake
    DEPENDS ${font_text_files} ${PROJECT_SOURCE_DIR}/cmake/concat_files.cmake VERBATIM)
set(font_unicodes "20-7E,A0-FF,660-669,6F0-6F9,60C,61B,61F,66B,66C,200C-200F,2010-2027,2212")
foreach(face NotoSansArabicUI-Regular NotoSansArabicUI-Bold NotoSans-Regular NotoSans-Bold)
    find_file(FONT_${face} ${face}.ttf PATHS /usr/share/fonts/truetype/noto
        /usr/share/fonts/truetype /usr/share/fonts REQUIRED NO_DEFAULT_PATH)
    set(out ${PONDREL_BUILT_ASSETS}/fonts/${face}.ttf)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PONDREL_BUILT_ASSETS}/fonts
        COMMAND ${HB_SUBSET} --font-file=${FONT_${face}} --text-file=${font_text}
                --unicodes+=${font_unicodes} --layout-features=* --retain-gids --no-hinting
                --output-file=${out}
        DEPENDS ${font_text} ${FONT_${face}}
        COMMENT "Subsetting ${face}" VERBATIM)
    list(APPEND asset_outputs ${out})
endforeach()

add_custom_target(pondrel_assets ALL DEPENDS ${asset_outputs})
