# The browser build (the web preset): what differs from a native build for the engine, the game
# and the app's web host. Included by the top-level CMakeLists.txt when EMSCRIPTEN is set.

# The drawing of the assets runs natively (assetgen needs Cairo), so the web build packages the
# assets folder of a native build.
set(SECT_WEB_ASSETS_DIR "${PROJECT_SOURCE_DIR}/build/default/bin/assets" CACHE PATH
    "A native build's assets folder, packaged into the page")
if(NOT EXISTS "${SECT_WEB_ASSETS_DIR}/icon-512.png")
  message(FATAL_ERROR
    "no built assets (or none with the home-screen icons) in ${SECT_WEB_ASSETS_DIR}: build them natively first "
    "(cmake --preset default && cmake --build --preset default --target assets), "
    "or give another folder with -DSECT_WEB_ASSETS_DIR=DIR")
endif()

# emcc defines the old `unix` macro, which breaks anything named unix.
add_compile_options(-Uunix)
# The app parses its options and scripts with exceptions; without this a throw aborts the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The libraries from build/web-deps are static only; give them the names a native build links.
find_package(SDL2 REQUIRED)
# SDL2_image reads PNG with its bundled stb_image, but its installed config asks for libpng all
# the same; an empty stand-in answers that.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED)
find_package(SDL2_mixer REQUIRED)
foreach(lib SDL2_image SDL2_mixer)
  if(TARGET ${lib}::${lib}-static AND NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# The assets as one package the page loads into its file system at /assets before the game
# starts (the loader script assets.js, the data assets.data). Packed again when a file changes.
# The home-screen icons go beside the page instead (app/web), so they are not packed.
file(GLOB_RECURSE SECT_WEB_ASSET_FILES CONFIGURE_DEPENDS "${SECT_WEB_ASSETS_DIR}/*")
set(SECT_WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE INTERNAL "The page and everything it loads")
add_custom_command(
  OUTPUT ${SECT_WEB_SITE_DIR}/assets.data ${SECT_WEB_SITE_DIR}/assets.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SECT_WEB_SITE_DIR}
  COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${SECT_WEB_SITE_DIR}/assets.data
          --preload ${SECT_WEB_ASSETS_DIR}@/assets --exclude "*/icon-*.png" --js-output=${SECT_WEB_SITE_DIR}/assets.js --no-node
  DEPENDS ${SECT_WEB_ASSET_FILES}
  COMMENT "Packing the assets for the page"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${SECT_WEB_SITE_DIR}/assets.data ${SECT_WEB_SITE_DIR}/assets.js)

# The headless runner (the app's `sect`) under node works on the machine's own files, so the e2e
# scenarios play on the web build with their assets and data folders as on a native one
# (tests/web/run). Set once the app's folder has made the target.
function(sect_web_runner_options)
  if(TARGET sect)
    target_link_options(sect PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL sect_web_runner_options)
