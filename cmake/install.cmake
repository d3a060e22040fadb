# What `cmake --install` puts where: the program, its data (in its own
# folder, VELMARIK_INSTALL_DATADIR), the man page, and for desktops the entry,
# the AppStream metainfo and the icon in the hicolor sizes, all under one id.
set(VELMARIK_APP_ID org.velmarik.Velmarik)

install(TARGETS velmarik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DATA_FILES} DESTINATION ${VELMARIK_INSTALL_DATADIR})

configure_file(docs/velmarik.6 ${CMAKE_BINARY_DIR}/velmarik.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/velmarik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

configure_file(desktop/${VELMARIK_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${VELMARIK_APP_ID}.metainfo.xml @ONLY)
install(FILES desktop/${VELMARIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${VELMARIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VELMARIK_ICON_SIZES})
  install(FILES ${VELMARIK_ICON_DIR}/velmarik-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VELMARIK_APP_ID}.png)
endforeach()
