# velmarik_notices(BUILD FILE): the command that writes FILE, the
# third-party notices of what BUILD (page, windows) holds, from the packages
# it is built from (tools/third_party_notices.py, run by Debian's python3
# for python3-debian). One target depends on FILE, or two would write it at
# once.
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
function(velmarik_notices build file)
  add_custom_command(OUTPUT ${file}
    COMMAND ${DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/third_party_notices.py --build ${build} > ${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/third_party_notices.py
    COMMENT "Writing the third-party notices of the ${build} build")
endfunction()
