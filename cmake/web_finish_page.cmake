# Run by the web build after linking (cmake -DSOURCE=... -DPAGE=... -P): copies web/ and the
# licences into the page folder and writes the service worker with the list of every file and
# a version made from their contents, so a changed file means a new cache.
file(GLOB web_files "${SOURCE}/web/*")
list(FILTER web_files EXCLUDE REGEX "/sw\\.js$")
file(COPY ${web_files} DESTINATION "${PAGE}")
file(COPY "${SOURCE}/assets/CREDITS.md" "${SOURCE}/assets/fonts/OFL.txt" DESTINATION "${PAGE}/licences")

file(GLOB_RECURSE files RELATIVE "${PAGE}" "${PAGE}/*")
list(FILTER files EXCLUDE REGEX "^(sw\\.js|version\\.txt)$")
list(SORT files)
set(digest "")
set(listed "\"./\"")
foreach(f ${files})
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND digest "${f} ${h}\n")
  string(APPEND listed ", \"${f}\"")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING "${version}" 0 16 PELITA_PAGE_VERSION)
set(PELITA_PAGE_FILES "${listed}")
configure_file("${SOURCE}/web/sw.js" "${PAGE}/sw.js" @ONLY)
file(WRITE "${PAGE}/version.txt" "${PELITA_PAGE_VERSION}\n")
message(STATUS "page version ${PELITA_PAGE_VERSION}: ${PAGE}")
