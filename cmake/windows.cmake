# The Windows build (cmake/windows_toolchain.cmake, MinGW-w64): velmarik.exe
# and the DLLs beside it, packed into a zip (cmake/windows_zip.cmake). Its
# libraries come from tools/windows_deps.sh, run before it is configured
# (VELMARIK_WINDOWS_DEPS); the text font, the data files and the icon from
# a native build of this tree (cmake/native_build.cmake).
include(cmake/native_build.cmake)
enable_language(RC)

set(VELMARIK_WINDOWS_DEPS "" CACHE PATH "The libraries tools/windows_deps.sh built")
get_filename_component(WINDOWS_DEPS "${VELMARIK_WINDOWS_DEPS}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
foreach(file bin/SDL2.dll bin/libxmp.dll lib/libpng.a lib/libz.a)
  if(NOT EXISTS ${WINDOWS_DEPS}/${file})
    message(FATAL_ERROR "-DVELMARIK_WINDOWS_DEPS=<the folder tools/windows_deps.sh built> is needed; "
                        "'${VELMARIK_WINDOWS_DEPS}' holds no ${file} (run tools/windows_deps.sh DIR first)")
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${WINDOWS_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PNG_PNG_INCLUDE_DIR ${WINDOWS_DEPS}/include)
set(PNG_LIBRARY ${WINDOWS_DEPS}/lib/libpng.a)
set(ZLIB_INCLUDE_DIR ${WINDOWS_DEPS}/include)
set(ZLIB_LIBRARY ${WINDOWS_DEPS}/lib/libz.a)

# Everything but SDL2 and libxmp linked in (-static; those two are linked by
# their import libraries' full paths), so that only SDL2.dll and libxmp.dll
# travel with the program; stripped, but for a debug build.
add_link_options(-static $<$<NOT:$<CONFIG:Debug>>:-s>)

# What MinGW's C library lacks of POSIX, in Windows' terms, included first
# into every file (platform/host/windows/posix/).
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/platform/host/windows/posix)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/platform/host/windows/posix/posix_compat.h)

# The icon, the version information and the manifest (Windows 10's UTF-8
# code page for file names and the command line), as resources.
set(VELMARIK_ICO ${VELMARIK_NATIVE_BUILD}/icons/velmarik.ico)
if(NOT EXISTS ${VELMARIK_ICO})
  message(FATAL_ERROR "'${VELMARIK_NATIVE_BUILD}' holds no icons/velmarik.ico: build it first")
endif()
set(VELMARIK_MANIFEST ${CMAKE_BINARY_DIR}/velmarik.manifest)
configure_file(desktop/windows/velmarik.manifest ${VELMARIK_MANIFEST} @ONLY)
configure_file(desktop/windows/velmarik.rc.in ${CMAKE_BINARY_DIR}/velmarik.rc @ONLY)
set(VELMARIK_RESOURCES ${CMAKE_BINARY_DIR}/velmarik.rc)

# The stand-in ffmpeg.exe of the zip's checks under wine
# (tools/check_windows.sh), which has no ffmpeg; not in the zip.
add_executable(velmarik_fake_ffmpeg tests/windows/fake_ffmpeg.cpp)
set_target_properties(velmarik_fake_ffmpeg PROPERTIES OUTPUT_NAME ffmpeg RUNTIME_OUTPUT_DIRECTORY
  ${CMAKE_BINARY_DIR}/fake-ffmpeg)
