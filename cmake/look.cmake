# The looks' fragment shader (platform/look/look.frag), the one definition of
# the looks on a GPU: embedded for the window (look_shader.cpp), and the crt
# look's numbers taken from it for the CPU's drawing of the same look
# (look_params.h), so that they are written once.
set(LOOK_SHADER ${CMAKE_SOURCE_DIR}/platform/look/look.frag)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LOOK_SHADER})
file(READ ${LOOK_SHADER} look_shader_text)
string(REGEX MATCHALL "const (int|float) CRT_[A-Z_]+ = [^;\n]+" look_constants "${look_shader_text}")
if(NOT look_constants)
  message(FATAL_ERROR "${LOOK_SHADER} declares none of the crt look's numbers")
endif()
list(JOIN look_constants ";\ninline constexpr " look_constants)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/look_params.h CONTENT
  "// Generated from platform/look/look.frag by cmake/look.cmake.\n#pragma once\n\ninline constexpr ${look_constants};\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/look_shader.cpp CONTENT
  "// Generated from platform/look/look.frag by cmake/look.cmake.\n#include \"platform/look/look_shader.h\"\n\nconst char look_fragment_shader[] = R\"glsl(@look_shader_text@)glsl\";\n"
  @ONLY)
set(LOOK_SOURCES ${CMAKE_BINARY_DIR}/generated/look_shader.cpp)
