# The web preset's toolchain: Debian's emscripten, with the libraries scripts/web-deps built from
# Debian's source packages (build/web-deps/prefix) as the only place packages are found.

if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(SECT_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(SECT_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
if(NOT EXISTS "${SECT_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten not found in ${SECT_EMSCRIPTEN_ROOT} (scripts/web-deps installs it)")
endif()
include("${SECT_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(SECT_WEB_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix" ABSOLUTE)
if(NOT EXISTS "${SECT_WEB_DEPS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "the web libraries are not built: run scripts/web-deps")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${SECT_WEB_DEPS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SECT_WEB_DEPS_PREFIX}")
# pkg-config sees only the web libraries, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${SECT_WEB_DEPS_PREFIX}/lib/pkgconfig:${SECT_WEB_DEPS_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# emcc's JavaScript optimiser needs Debian's node-acorn, which a node from elsewhere does not look
# for in Debian's node folder.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
