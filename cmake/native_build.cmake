# A cross build (WebAssembly, Windows) takes what the build-time programs
# make (the text font, the data files, the icon, what the page must know of
# the options) from a native build of this tree: they run on the host.
set(VELMARIK_NATIVE_BUILD "" CACHE PATH "A native build folder of this tree: its text font and data files")
get_filename_component(VELMARIK_NATIVE_BUILD "${VELMARIK_NATIVE_BUILD}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
if(NOT EXISTS ${VELMARIK_NATIVE_BUILD}/generated/text_font.cpp OR NOT EXISTS ${VELMARIK_NATIVE_BUILD}/data)
  message(FATAL_ERROR "-DVELMARIK_NATIVE_BUILD=<a built native build folder> is needed; "
                      "'${VELMARIK_NATIVE_BUILD}' holds no generated/text_font.cpp and data/")
endif()
