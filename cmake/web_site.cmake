# cmake -DFILES=<folder> -DSITE=<folder> -DWORKER=<service worker template> -P web_site.cmake
#
# Makes the hosted site out of what the build put into FILES: every file
# but the pages (*.html) gets a name that changes with its content
# (name.HASH.ext), so that a browser's cache never pairs files of two
# versions; the pages keep their addresses and, revalidated on each visit,
# name the others. page.js learns the program's and the data files'
# addresses (@VELMARIK_SITE_FILES@); a page's src and href naming a file of
# the site are rewritten. sw.js, the service worker, caches the whole site
# under a name that changes with it.
cmake_minimum_required(VERSION 3.25)

# name.HASH.ext of `relative`, a file of FILES.
function(versioned_name relative out)
  file(SHA256 ${FILES}/${relative} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  get_filename_component(dir ${relative} DIRECTORY)
  get_filename_component(name ${relative} NAME)
  string(FIND ${name} "." dot REVERSE)
  if(dot GREATER 0)
    string(SUBSTRING ${name} 0 ${dot} stem)
    string(SUBSTRING ${name} ${dot} -1 ext)
    set(name ${stem}.${hash}${ext})
  else()
    set(name ${name}.${hash})
  endif()
  if(dir)
    set(name ${dir}/${name})
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SITE})
file(GLOB_RECURSE all RELATIVE ${FILES} ${FILES}/*)
list(SORT all)

# Every file but the pages and page.js, which names them.
set(map "")
foreach(relative ${all})
  if(relative MATCHES "\\.html$" OR relative STREQUAL "page.js")
    continue()
  endif()
  versioned_name(${relative} address)
  set(address_${relative} ${address})
  get_filename_component(dir ${SITE}/${address} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${FILES}/${relative} ${SITE}/${address})
  string(APPEND map "\n    \"${relative}\": \"${address}\",")
endforeach()
string(REGEX REPLACE ",$" "\n  " map "{${map}")
string(APPEND map "}")

file(READ ${FILES}/page.js page)
string(REPLACE "@VELMARIK_SITE_FILES@" "${map}" page "${page}")
file(WRITE ${SITE}/page.js.tmp "${page}")
file(SHA256 ${SITE}/page.js.tmp hash)
string(SUBSTRING ${hash} 0 12 hash)
set(address_page.js page.${hash}.js)
file(RENAME ${SITE}/page.js.tmp ${SITE}/page.${hash}.js)

foreach(relative ${all})
  if(NOT relative MATCHES "\\.html$")
    continue()
  endif()
  file(READ ${FILES}/${relative} html)
  string(REGEX MATCHALL "(src|href)=\"[^\":]+\"" references "${html}")
  foreach(reference ${references})
    string(REGEX MATCH "^(src|href)=\"([^\"]+)\"$" whole "${reference}")
    set(attribute ${CMAKE_MATCH_1})
    set(target ${CMAKE_MATCH_2})
    if(DEFINED address_${target})
      string(REPLACE "${reference}" "${attribute}=\"${address_${target}}\"" html "${html}")
    endif()
  endforeach()
  file(WRITE ${SITE}/${relative} "${html}")
endforeach()

# The service worker: the site's files, and a version that changes with any.
file(GLOB_RECURSE hosted RELATIVE ${SITE} ${SITE}/*)
list(SORT hosted)
set(list "")
set(digest "")
foreach(relative ${hosted})
  file(SHA256 ${SITE}/${relative} hash)
  string(APPEND digest "${relative} ${hash}\n")
  string(APPEND list "\n  '${relative}',")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 12 VELMARIK_SITE_VERSION)
set(VELMARIK_SITE_LIST "[${list}\n]")
configure_file(${WORKER} ${SITE}/sw.js @ONLY)
