# The page: the game and its browser front end (src/web) linked with emscripten, the assets
# packed into one data file beside it, and the files of web/ with a service worker that lists
# every file of the page under a version made from their contents. All of it lands in
# build-web/page/, ready to be served.
set(PELITA_PAGE "${CMAKE_BINARY_DIR}/page")

file(GLOB PELITA_WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(pelita_web ${PELITA_WEB_SOURCES})
target_link_libraries(pelita_web PRIVATE ${PELITA_GAME} ${PELITA_FRONT})
pelita_warnings(pelita_web)
set_target_properties(pelita_web PROPERTIES OUTPUT_NAME pelita SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PELITA_PAGE}")

# What the game reads while it runs, and nothing else: no tests, no tools. The licences go
# beside the page as plain files.
set(PELITA_WEB_ASSET_DIRS config fonts pictures scenes sounds)
foreach(dir ${PELITA_WEB_ASSET_DIRS})
  target_link_options(pelita_web PRIVATE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${dir}@/assets/${dir}")
endforeach()
# The index of every file: the page reads its data as an app package is read, each file by
# name and what a folder holds from the index.
target_link_options(pelita_web PRIVATE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/index.txt@/assets/index.txt")
target_link_options(pelita_web PRIVATE "SHELL:--exclude-file */fonts/*.txt" "SHELL:--exclude-file *.md")
file(GLOB_RECURSE PELITA_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET pelita_web APPEND PROPERTY LINK_DEPENDS ${PELITA_WEB_ASSETS})

# SDL's sound code calls these from JavaScript; emscripten's own SDL port would ask for them.
# Given through a file: a '$' on the command line would meet the shell.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(pelita_web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  -sMINIFY_HTML=0)

file(GLOB PELITA_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(
  OUTPUT "${PELITA_PAGE}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DPAGE=${PELITA_PAGE} -P
          ${CMAKE_SOURCE_DIR}/cmake/web_finish_page.cmake
  DEPENDS pelita_web ${PELITA_WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/cmake/web_finish_page.cmake
          ${CMAKE_SOURCE_DIR}/assets/CREDITS.md ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt
  COMMENT "The page's files and its service worker")
add_custom_target(pelita_page ALL DEPENDS "${PELITA_PAGE}/sw.js")
