# cmake -DFILES=<folder> -DSITE=<folder> -DWORKER=<service worker template> -P web_site.cmake
#
# Makes the hosted site out of what the build put into FILES: every file
# but the pages (*.html) gets a name that changes with its content
# (name.HASH.ext), so that a browser's cache never pairs files of two
# versions; the pages keep their addresses and, revalidated on each visit,
# name the others. page.js learns the program's and the data files'
# addresses (@VELMARIK_SITE_FILES@); in the pages, style sheets and the
# manifest, a quoted name of a file of the site becomes its address. sw.js,
# the service worker, caches the whole site under a name that changes with
# it.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SITE})
file(GLOB_RECURSE all RELATIVE ${FILES} ${FILES}/*)
list(SORT all)

# Puts FILES' `relative` into the site under its versioned name; `text`,
# when given, is its content instead.
function(place relative)
  if(ARGC GREATER 1)
    file(WRITE ${SITE}/.placing "${ARGV1}")
    set(from ${SITE}/.placing)
  else()
    set(from ${FILES}/${relative})
  endif()
  file(SHA256 ${from} hash)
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
  get_filename_component(folder ${SITE}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${from} ${SITE}/${name})
  file(REMOVE ${SITE}/.placing)
  set(address_${relative} ${name} PARENT_SCOPE)
endfunction()

# `text` with each quoted name of a file already placed ("name", 'name',
# url(name)) replaced by its address, into `out`.
function(rewrite text out)
  string(REGEX MATCHALL "([\"'(])[^\"'():<> ;,{}=]+([\"')])" references "${text}")
  list(REMOVE_DUPLICATES references)
  foreach(reference ${references})
    string(REGEX MATCH "^([\"'(])([^\"'():<> ;,{}=]+)([\"')])$" whole "${reference}")
    set(open ${CMAKE_MATCH_1})
    set(target ${CMAKE_MATCH_2})
    set(close ${CMAKE_MATCH_3})
    if(DEFINED address_${target})
      string(REPLACE "${reference}" "${open}${address_${target}}${close}" text "${text}")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# First the files that name no others, then those that may (style sheets,
# the manifest), then page.js and the pages.
set(map "")
foreach(relative ${all})
  if(NOT relative MATCHES "\\.(html|css|webmanifest)$" AND NOT relative STREQUAL "page.js")
    place(${relative})
  endif()
endforeach()
foreach(relative ${all})
  if(relative MATCHES "\\.(css|webmanifest)$")
    file(READ ${FILES}/${relative} text)
    rewrite("${text}" text)
    place(${relative} "${text}")
  endif()
endforeach()
foreach(relative ${all})
  if(DEFINED address_${relative})
    string(APPEND map "\n    \"${relative}\": \"${address_${relative}}\",")
  endif()
endforeach()
string(REGEX REPLACE ",$" "\n  " map "{${map}")
string(APPEND map "}")

file(READ ${FILES}/page.js page)
string(REPLACE "@VELMARIK_SITE_FILES@" "${map}" page "${page}")
place(page.js "${page}")

foreach(relative ${all})
  if(relative MATCHES "\\.html$")
    file(READ ${FILES}/${relative} html)
    rewrite("${html}" html)
    file(WRITE ${SITE}/${relative} "${html}")
  endif()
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
