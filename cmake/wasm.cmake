# The WebAssembly builds (emcmake cmake): the headless program, run by node,
# or with VELMARIK_WEB the page (cmake/web.cmake).
# Its libraries come from tools/wasm_deps.sh, run before it is configured
# (VELMARIK_WASM_DEPS); the text font and the data files (and for the page
# what it must know of the options) from a native build of this tree
# (VELMARIK_NATIVE_BUILD), since the generator and the font converter are
# build-time tools that belong on the host.
include(cmake/native_build.cmake)

set(VELMARIK_WASM_DEPS "" CACHE PATH "The libraries tools/wasm_deps.sh built (shared by the builds)")
get_filename_component(WASM_DEPS "${VELMARIK_WASM_DEPS}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
foreach(lib xmp png z)
  if(NOT EXISTS ${WASM_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "-DVELMARIK_WASM_DEPS=<the folder tools/wasm_deps.sh built> is needed; "
                        "'${VELMARIK_WASM_DEPS}' holds no lib/lib${lib}.a (run tools/wasm_deps.sh DIR first)")
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${WASM_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${WASM_DEPS}/lib/pkgconfig)

option(VELMARIK_WEB "Build the web page (build-web/site) instead of the program for node" OFF)

# The program's end-of-run exception needs real exceptions (em++ ignores
# them by default). 128-bit SIMD, which every engine the page is tested in
# runs, and node: the compiler vectorises the looks' drawing where it can
# (the page tells a browser without it so, page.js).
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
if(NOT VELMARIK_WEB)
  # Node's file system is the program's (NODERAWFS); one .js with the module
  # inside, which node 20's fetch cannot trip over; the exit status is the
  # program's.
  add_link_options(-sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1)
endif()

# emcc's optimiser, run at the link, needs Debian's acorn, which node does
# not look for where Debian puts it.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# build/velmarik runs like the native program.
if(NOT VELMARIK_WEB)
  file(WRITE ${CMAKE_BINARY_DIR}/velmarik "#!/bin/sh\nexec node \"$(dirname \"$0\")/velmarik.js\" \"$@\"\n")
  file(CHMOD ${CMAKE_BINARY_DIR}/velmarik PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
