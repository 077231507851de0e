# Makes the page folder from the linked game, the data packages and web/ (cmake
# -DSOURCE=<repo> -DLINKED=<folder with pelita.js and pelita.wasm> -DPACKAGES=<folder of
# web_pack_data.cmake> -DPAGE=<page folder> [-DASSETS=<assets folder>] -P
# web_finish_page.cmake). Run by the web build after linking and packing, and by the browser
# test that remakes a page from changed assets.
#
# What a player downloads after a rebuild is only what changed: the game, its loader and each
# data package are named by their contents (pelita.<hash>.wasm, pelita-scenes.<hash>.data, ...),
# index.html names them, and the service worker gets the list of every file with the hash of
# its bytes, so a new version keeps every file it already has. The same inputs always give the
# same bytes, down to the compressed copies (.gz) that tools/web/serve.py sends to browsers
# that take them.
cmake_minimum_required(VERSION 3.21)

if(NOT SOURCE OR NOT LINKED OR NOT PACKAGES OR NOT PAGE)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<repo> -DLINKED=<folder> -DPACKAGES=<folder> -DPAGE=<folder> [-DASSETS=<folder>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT ASSETS)
  set(ASSETS "${SOURCE}/assets")
endif()

# The page is made afresh: a file of an older version left behind would be listed and kept.
file(REMOVE_RECURSE "${PAGE}")
file(MAKE_DIRECTORY "${PAGE}/licences")

# `stem`.<the first 16 hex digits of the SHA-256 of `file`>.`ext`
function(content_name stem ext file out)
  file(SHA256 "${file}" h)
  string(SUBSTRING "${h}" 0 16 h)
  set(${out} "${stem}.${h}.${ext}" PARENT_SCOPE)
endfunction()

# Writes `text` into the page under a name made from it.
function(write_named stem ext text out)
  set(scratch "${PAGE}/${stem}.new.${ext}")
  file(WRITE "${scratch}" "${text}")
  content_name(${stem} ${ext} "${scratch}" name)
  file(RENAME "${scratch}" "${PAGE}/${name}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# Replaces the one `old` in `text` by `new`; a build whose tools wrote otherwise stops here.
function(replace_once text old new what out)
  string(FIND "${text}" "${old}" at)
  string(FIND "${text}" "${old}" last REVERSE)
  if(at EQUAL -1 OR NOT at EQUAL last)
    message(FATAL_ERROR "${what}: expected one '${old}'")
  endif()
  string(REPLACE "${old}" "${new}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The game: the loader asks for the WebAssembly by the name it was linked under.
content_name(pelita wasm "${LINKED}/pelita.wasm" wasm)
file(COPY_FILE "${LINKED}/pelita.wasm" "${PAGE}/${wasm}")
file(READ "${LINKED}/pelita.js" js)
replace_once("${js}" "\"pelita.wasm\"" "\"${wasm}\"" "pelita.js" js)
write_named(pelita js "${js}" game)

# The data packages, each loader asking for its data by the data's new name.
set(scripts "")
foreach(package media scenes)
  content_name(pelita-${package} data "${PACKAGES}/${package}.data" data)
  file(COPY_FILE "${PACKAGES}/${package}.data" "${PAGE}/${data}")
  file(READ "${PACKAGES}/${package}.js" loader)
  replace_once("${loader}" "var REMOTE_PACKAGE_BASE = '${package}.data';" "var REMOTE_PACKAGE_BASE = '${data}';"
               "${package}.js" loader)
  write_named(pelita-${package} js "${loader}" name)
  string(APPEND scripts "<script src=\"${name}\"></script>\n  ")
endforeach()

# The page's own files, and the licences as plain files beside it. The worker and the offline
# note become the worker below.
file(GLOB web_files "${SOURCE}/web/*")
list(FILTER web_files EXCLUDE REGEX "/(sw\\.js|offline\\.html)$")
file(COPY ${web_files} DESTINATION "${PAGE}")
file(COPY "${ASSETS}/CREDITS.md" "${ASSETS}/fonts/OFL.txt" DESTINATION "${PAGE}/licences")

# index.html loads the game as pelita.js: it gets the packages' loaders first (they must be
# there before the game starts, so they are not async) and the game by its new name.
file(READ "${PAGE}/index.html" html)
string(REGEX MATCH "<script[^>]* src=\"pelita\\.js\"[^>]*></script>" tag "${html}")
if(NOT tag)
  message(FATAL_ERROR "web/index.html: no <script ... src=\"pelita.js\"></script> to point at the game")
endif()
string(REPLACE "src=\"pelita.js\"" "src=\"${game}\"" named "${tag}")
replace_once("${html}" "${tag}" "${scripts}${named}" "web/index.html" html)
file(WRITE "${PAGE}/index.html" "${html}")

# Every file the worker keeps, with the hash of its bytes. The address of the folder itself is
# index.html. The screenshots are for the install dialog only, which is online.
file(GLOB_RECURSE files RELATIVE "${PAGE}" "${PAGE}/*")
list(FILTER files EXCLUDE REGEX "^screenshot-[^/]*\\.png$")
list(SORT files)
file(SHA256 "${PAGE}/index.html" h)
set(listed "[\"./\", \"${h}\"]")
set(digest "")
foreach(f ${files})
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND digest "${f} ${h}\n")
  string(APPEND listed ",\n  [\"${f}\", \"${h}\"]")
endforeach()

# The note the worker shows when it has no page to give and there is no network, kept in the
# worker itself: it must be there when nothing else is.
file(READ "${SOURCE}/web/offline.html" offline)
string(REPLACE "\\" "\\\\" offline "${offline}")
string(REPLACE "\"" "\\\"" offline "${offline}")
string(REPLACE "\n" "\\n" offline "${offline}")
string(REPLACE "\r" "\\r" offline "${offline}")
string(REPLACE "\t" "\\t" offline "${offline}")
set(PELITA_OFFLINE_PAGE "\"${offline}\"")

# A changed worker or note is a new version too.
file(SHA256 "${SOURCE}/web/sw.js" h)
string(APPEND digest "sw.js ${h}\n")
file(SHA256 "${SOURCE}/web/offline.html" h)
string(APPEND digest "offline.html ${h}\n")
string(SHA256 version "${digest}")
string(SUBSTRING "${version}" 0 16 PELITA_PAGE_VERSION)
set(PELITA_PAGE_FILES "${listed}")
configure_file("${SOURCE}/web/sw.js" "${PAGE}/sw.js" @ONLY)
file(WRITE "${PAGE}/version.txt" "${PELITA_PAGE_VERSION}\n")

# Compressed copies for the server to send where the browser takes gzip: only where they save
# a tenth or more (the sounds and pictures inside the data are compressed already, the fonts
# and the scenes are not). -n keeps the name and time out, so the bytes are the same each time.
file(GLOB_RECURSE files "${PAGE}/*")
foreach(f ${files})
  if(NOT f MATCHES "\\.(js|wasm|data|html|webmanifest|md|txt)$")
    continue()
  endif()
  execute_process(COMMAND gzip -9 -n -c "${f}" OUTPUT_FILE "${f}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${f} failed")
  endif()
  file(SIZE "${f}" raw)
  file(SIZE "${f}.gz" packed)
  math(EXPR worth "${raw} * 9 / 10")
  if(packed GREATER_EQUAL worth)
    file(REMOVE "${f}.gz")
  endif()
endforeach()
message(STATUS "page version ${PELITA_PAGE_VERSION}: ${PAGE}")
