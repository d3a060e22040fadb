# The web page (emcmake cmake -DVELMARIK_WEB=ON), hosted from <build>/site.
# Its files go into SITE_DIR: the page (platform/web/page: index.html,
# page.css and its scripts), velmarik.js and velmarik.wasm, data/ with the
# data files, which the page loads beside itself, the icon, the web app
# manifest and the about page with the licences. cmake/web_site.cmake makes
# the site of them, with names that change with the files' content, and the
# service worker; a target that puts files there is one of velmarik_site's
# dependencies.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site-files)
# web_library.js draws the looks with their shaders (look.cmake read them),
# put into it as strings.
function(js_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
js_string("${look_vertex_shader_text}" LOOK_VERTEX_SHADER)
js_string("${look_shader_text}" LOOK_FRAGMENT_SHADER)
set(WEB_LIBRARY ${CMAKE_BINARY_DIR}/generated/web_library.js)
configure_file(platform/web/web_library.js ${WEB_LIBRARY} @ONLY)
set_target_properties(velmarik PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR} LINK_DEPENDS ${WEB_LIBRARY})
# The program's waits are the page's (ASYNCIFY at web_library.js's two waits,
# with room for the demo's deepest stack); the page starts it once the data
# is in its file system (FS); the page's own keys come in by ccall.
target_link_options(velmarik PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=web_wait,web_wait_visible -sASYNCIFY_STACK_SIZE=65536
  --js-library ${WEB_LIBRARY} -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,ccall)

# page.js learns the data files' names from their one home, and what it must
# know of the options from their table (the native build writes it).
set(PAGE_OPTIONS_JSON ${VELMARIK_NATIVE_BUILD}/generated/page_options.json)
if(NOT EXISTS ${PAGE_OPTIONS_JSON})
  message(FATAL_ERROR "'${VELMARIK_NATIVE_BUILD}' holds no generated/page_options.json: build it first")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAGE_OPTIONS_JSON})
file(READ ${PAGE_OPTIONS_JSON} VELMARIK_PAGE_OPTIONS)
string(STRIP "${VELMARIK_PAGE_OPTIONS}" VELMARIK_PAGE_OPTIONS)
set(DATA_FILE_NAMES)
foreach(file ${DATA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND DATA_FILE_NAMES "\"${name}\"")
endforeach()
list(JOIN DATA_FILE_NAMES ", " VELMARIK_DATA_FILE_NAMES)
# Its files' addresses come from web_site.cmake.
set(VELMARIK_SITE_FILES "@VELMARIK_SITE_FILES@")
configure_file(platform/web/page/page.js ${SITE_DIR}/page.js @ONLY)
foreach(file index.html page.css controls.js record.js webm_seekable.js)
  configure_file(platform/web/page/${file} ${SITE_DIR}/${file} COPYONLY)
endforeach()
add_custom_target(velmarik_site_data ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DATA_FILES} ${SITE_DIR}/data
  COMMENT "Copying the data files into the site")

# The icon (the native build's), the manifest naming its sizes, the about
# page and the notices it links.
set(VELMARIK_MANIFEST_ICONS)
foreach(size ${VELMARIK_ICON_SIZES})
  list(APPEND VELMARIK_MANIFEST_ICONS
    "    {\"src\": \"icons/velmarik-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
endforeach()
list(JOIN VELMARIK_MANIFEST_ICONS ",\n" VELMARIK_MANIFEST_ICONS)
configure_file(platform/web/page/manifest.webmanifest ${SITE_DIR}/manifest.webmanifest @ONLY)
configure_file(platform/web/page/about.html ${SITE_DIR}/about.html @ONLY)
configure_file(LICENSE ${SITE_DIR}/LICENSE.txt COPYONLY)
include(cmake/notices.cmake)
velmarik_notices(page ${SITE_DIR}/THIRD-PARTY.txt)
add_custom_target(velmarik_site_notices ALL DEPENDS ${SITE_DIR}/THIRD-PARTY.txt)
add_custom_target(velmarik_site_icons ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ICON_FILES} ${SITE_DIR}/icons
  COMMENT "Copying the icon into the site")

set(SERVICE_WORKER ${CMAKE_SOURCE_DIR}/platform/web/page/service_worker.js)
add_custom_target(velmarik_site ALL
  COMMAND ${CMAKE_COMMAND} -DFILES=${SITE_DIR} -DSITE=${CMAKE_BINARY_DIR}/site -DWORKER=${SERVICE_WORKER}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake ${SERVICE_WORKER}
  COMMENT "Making the site, its files named by their content")
add_dependencies(velmarik_site velmarik velmarik_site_data velmarik_site_icons velmarik_site_notices)
