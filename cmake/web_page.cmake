# The page: the game and its browser front end (src/web) linked with emscripten, the assets
# packed into data packages beside it, and the files of web/ with a service worker that lists
# every file of the page with the hash of its bytes. All of it lands in build-web/page/, ready
# to be served, each big file named by its contents (cmake/web_finish_page.cmake).
set(PELITA_PAGE "${CMAKE_BINARY_DIR}/page")
# What the link and the packing make, before the page names them by their contents.
set(PELITA_LINKED "${CMAKE_BINARY_DIR}/linked")
set(PELITA_PACKAGES "${CMAKE_BINARY_DIR}/packages")

file(GLOB PELITA_WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(pelita_web ${PELITA_WEB_SOURCES})
target_link_libraries(pelita_web PRIVATE ${PELITA_GAME} ${PELITA_FRONT})
pelita_warnings(pelita_web)
set_target_properties(pelita_web PROPERTIES OUTPUT_NAME pelita SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PELITA_LINKED}")

# SDL's sound code calls these from JavaScript; emscripten's own SDL port would ask for them.
# Given through a file: a '$' on the command line would meet the shell.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# The file system is there for the data packages, which load themselves into it before the game
# starts: the game is linked without them, so a changed scene is packed again, not linked.
target_link_options(pelita_web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  -sMINIFY_HTML=0)

# What the game reads while it runs, and nothing else (no tests, no tools, no video): the
# folders and the index that cmake/web_pack_data.cmake packs.
set(PELITA_WEB_ASSET_GLOBS config/* fonts/* pictures/* scenes/* sounds/* index.txt)
list(TRANSFORM PELITA_WEB_ASSET_GLOBS PREPEND "${CMAKE_SOURCE_DIR}/assets/")
file(GLOB_RECURSE PELITA_WEB_ASSETS CONFIGURE_DEPENDS ${PELITA_WEB_ASSET_GLOBS})
add_custom_command(
  OUTPUT "${PELITA_PACKAGES}/media.data" "${PELITA_PACKAGES}/media.js" "${PELITA_PACKAGES}/scenes.data"
         "${PELITA_PACKAGES}/scenes.js"
  COMMAND ${CMAKE_COMMAND} -DASSETS=${CMAKE_SOURCE_DIR}/assets -DOUT=${PELITA_PACKAGES}
          -DPACKAGER=${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py -P ${CMAKE_SOURCE_DIR}/cmake/web_pack_data.cmake
  DEPENDS ${PELITA_WEB_ASSETS} ${CMAKE_SOURCE_DIR}/cmake/web_pack_data.cmake
  COMMENT "The page's data packages")

file(GLOB PELITA_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(
  OUTPUT "${PELITA_PAGE}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DLINKED=${PELITA_LINKED} -DPACKAGES=${PELITA_PACKAGES}
          -DPAGE=${PELITA_PAGE} -P ${CMAKE_SOURCE_DIR}/cmake/web_finish_page.cmake
  DEPENDS pelita_web "${PELITA_PACKAGES}/media.data" "${PELITA_PACKAGES}/media.js" "${PELITA_PACKAGES}/scenes.data"
          "${PELITA_PACKAGES}/scenes.js" ${PELITA_WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/cmake/web_finish_page.cmake
          ${CMAKE_SOURCE_DIR}/assets/CREDITS.md ${CMAKE_SOURCE_DIR}/assets/fonts/OFL.txt
  COMMENT "The page's files and its service worker")
add_custom_target(pelita_page ALL DEPENDS "${PELITA_PAGE}/sw.js")
