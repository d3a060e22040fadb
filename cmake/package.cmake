# The Debian package's sources, written into <build>/debian for
# tools/make_deb.sh: control, changelog and a machine-readable copyright made
# from LICENSE and the console font's notice in THIRD-PARTY.md.
set(VELMARIK_MAINTAINER "The Velmarik contributors <maintainers@velmarik.org>")

# The release date as the changelog writes it (RFC 5322, at midnight UTC).
execute_process(COMMAND date -u -R -d "${VELMARIK_RELEASE_DATE}" OUTPUT_VARIABLE VELMARIK_CHANGELOG_DATE
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_status)
if(NOT date_status EQUAL 0 OR NOT VELMARIK_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "VELMARIK_RELEASE_DATE: ${VELMARIK_RELEASE_DATE} is not YYYY-MM-DD")
endif()

# A licence text as a DEP-5 field's continuation lines.
function(dep5_text out text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE THIRD-PARTY.md)
file(READ LICENSE licence)
string(REGEX MATCH "Permission is hereby.*SOFTWARE\\." licence "${licence}")
dep5_text(VELMARIK_EXPAT_TEXT "${licence}")
file(READ THIRD-PARTY.md notices)
string(FIND "${notices}" "== u_vga16.bdf\n" font_start)
if(font_start LESS 0)
  message(FATAL_ERROR "THIRD-PARTY.md: no notice of u_vga16.bdf")
endif()
string(SUBSTRING "${notices}" ${font_start} -1 font_notice)
string(FIND "${font_notice}" "\n```" font_end)
string(SUBSTRING "${font_notice}" 0 ${font_end} font_notice)
string(REGEX REPLACE "^== u_vga16.bdf\n" "" font_notice "${font_notice}")
dep5_text(VELMARIK_FONT_TEXT "${font_notice}")

foreach(file control changelog copyright)
  configure_file(cmake/debian/${file}.in ${CMAKE_BINARY_DIR}/debian/${file} @ONLY)
endforeach()
