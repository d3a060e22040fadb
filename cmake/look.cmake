# The looks' shaders (platform/look/look.frag and look.vert), the one
# definition of the looks on a GPU: embedded for the window
# (look_shader.cpp) and, by web.cmake, for the page; the crt look's numbers
# taken from look.frag for the CPU's drawing of the same look, and the
# shader's number of each look for the looks' table (look_params.h), so
# that they are written once.
set(LOOK_SHADER ${CMAKE_SOURCE_DIR}/platform/look/look.frag)
set(LOOK_VERTEX_SHADER ${CMAKE_SOURCE_DIR}/platform/look/look.vert)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LOOK_SHADER} ${LOOK_VERTEX_SHADER})
file(READ ${LOOK_SHADER} look_shader_text)
file(READ ${LOOK_VERTEX_SHADER} look_vertex_shader_text)
string(REGEX MATCHALL "const (int|float) (CRT|LOOK)_[A-Z_]+ = [^;\n]+" look_constants "${look_shader_text}")
if(NOT look_constants MATCHES "CRT_" OR NOT look_constants MATCHES "LOOK_")
  message(FATAL_ERROR "${LOOK_SHADER} declares none of the crt look's numbers or none of the looks' numbers")
endif()
list(JOIN look_constants ";\ninline constexpr " look_constants)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/look_params.h CONTENT
  "// Generated from platform/look/look.frag by cmake/look.cmake.\n#pragma once\n\ninline constexpr ${look_constants};\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/look_shader.cpp CONTENT
  "// Generated from platform/look/look.frag and look.vert by cmake/look.cmake.\n#include \"platform/look/look_shader.h\"\n\nconst char look_fragment_shader[] = R\"glsl(@look_shader_text@)glsl\";\nconst char look_vertex_shader[] = R\"glsl(@look_vertex_shader_text@)glsl\";\n"
  @ONLY)
set(LOOK_SOURCES ${CMAKE_BINARY_DIR}/generated/look_shader.cpp)
