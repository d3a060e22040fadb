# The Windows zip, build-windows/velmarik-VERSION-windows-x86_64.zip: the
# program twice, velmarik.exe (a GUI program: a double-click opens no
# console) and velmarik.com (the same for consoles: cmd and PowerShell run it
# for "velmarik", before the .exe, and wait for it), the DLLs it needs, the 22
# data files beside it, README.txt, LICENSE.txt and THIRD-PARTY.txt.
target_link_options(velmarik PRIVATE -mwindows)
add_executable(velmarik_console driver/main.cpp ${VELMARIK_RESOURCES})
target_link_libraries(velmarik_console PRIVATE velmarik_system)
set_target_properties(velmarik_console PROPERTIES OUTPUT_NAME velmarik SUFFIX .com)

set(ZIP_NAME velmarik-${PROJECT_VERSION}-windows-x86_64)
set(ZIP_DIR ${CMAKE_BINARY_DIR}/${ZIP_NAME})

# README.txt: the options as --help gives them, from the native build.
execute_process(COMMAND ${VELMARIK_NATIVE_BUILD}/velmarik --help OUTPUT_VARIABLE VELMARIK_HELP RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${VELMARIK_NATIVE_BUILD}/velmarik --help failed")
endif()
configure_file(docs/windows-readme.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt COPYONLY)

include(cmake/notices.cmake)
velmarik_notices(windows ${CMAKE_BINARY_DIR}/THIRD-PARTY.txt)

set(ZIP_FILES $<TARGET_FILE:velmarik> $<TARGET_FILE:velmarik_console> ${WINDOWS_DEPS}/bin/SDL2.dll
  ${WINDOWS_DEPS}/bin/libxmp.dll ${DATA_FILES} ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
  ${CMAKE_BINARY_DIR}/THIRD-PARTY.txt)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZIP_FILES} ${ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${ZIP_NAME}.zip --format=zip --mtime=${VELMARIK_RELEASE_DATE}
          ${ZIP_NAME}
  DEPENDS velmarik velmarik_console ${ZIP_FILES}
  COMMENT "Packing ${ZIP_NAME}.zip")
add_custom_target(velmarik_zip ALL DEPENDS ${CMAKE_BINARY_DIR}/${ZIP_NAME}.zip)
