# Packs what the game reads into the page's data packages (cmake -DASSETS=<assets folder>
# -DOUT=<folder> [-DPACKAGER=<file_packager.py>] -P web_pack_data.cmake), each a data file and
# the small script that loads it into /assets before the game starts: media.data and media.js,
# scenes.data and scenes.js. Run by the web build and by the browser test that remakes a page
# from changed assets.
#
# Two packages, so that a change to a scene or a picture downloads only what it touched: the
# fonts and the sounds are most of the bytes and seldom change. The same files in always give
# the same bytes out: every file is named in a sorted list (emscripten's packager would walk a
# folder in whatever order the disk keeps it), and the package's id, which emscripten draws at
# random on every run, is the data file's own hash.
cmake_minimum_required(VERSION 3.20)

if(NOT ASSETS OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DASSETS=<assets> -DOUT=<folder> [-DPACKAGER=<file_packager.py>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT PACKAGER)
  # Beside emcc, wherever the toolchain put it (Debian: /usr/bin/emcc is a link into it).
  find_program(emcc emcc REQUIRED)
  get_filename_component(emcc "${emcc}" REALPATH)
  get_filename_component(emroot "${emcc}" DIRECTORY)
  set(PACKAGER "${emroot}/tools/file_packager.py")
endif()
# The Python emscripten itself runs on (tools/web/env.sh names Debian's).
if(DEFINED ENV{EMSDK_PYTHON})
  set(python "$ENV{EMSDK_PYTHON}")
else()
  find_program(python NAMES python3 REQUIRED)
endif()

# What each package holds: folders of assets/, and the index of every file with the scenes
# (what a folder holds is read from it, as an app package reads its own).
set(media_folders fonts sounds)
set(media_files "")
set(scenes_folders config pictures scenes)
set(scenes_files index.txt)

file(MAKE_DIRECTORY "${OUT}")
foreach(package media scenes)
  set(names ${${package}_files})
  foreach(folder ${${package}_folders})
    file(GLOB_RECURSE found RELATIVE "${ASSETS}" "${ASSETS}/${folder}/*")
    list(APPEND names ${found})
  endforeach()
  # The licences go beside the page as plain files, not into the game's files.
  list(FILTER names EXCLUDE REGEX "(^fonts/.*\\.txt|\\.md)$")
  list(SORT names)
  if(NOT names)
    message(FATAL_ERROR "${ASSETS} has nothing for the ${package} package")
  endif()
  set(preload "")
  foreach(name ${names})
    list(APPEND preload "${ASSETS}/${name}@/assets/${name}")
  endforeach()
  # Run in the output folder with a bare name: the loader names the package by the path it
  # was given, and no path of this machine belongs in the page.
  file(REMOVE "${OUT}/${package}.js")
  execute_process(
    COMMAND "${python}" "${PACKAGER}" "${package}.data" --preload ${preload} "--js-output=${package}.js"
            --no-node
    WORKING_DIRECTORY "${OUT}"
    RESULT_VARIABLE failed
    ERROR_VARIABLE said)
  if(failed)
    message(FATAL_ERROR "packing ${package}: ${said}")
  endif()

  file(SHA256 "${OUT}/${package}.data" digest)
  file(READ "${OUT}/${package}.js" loader)
  string(REGEX REPLACE "\"package_uuid\": \"[0-9a-f-]+\"" "\"package_uuid\": \"${digest}\"" fixed "${loader}")
  if(fixed STREQUAL loader)
    message(FATAL_ERROR "packing ${package}: the loader has no package id to fix; has emscripten's packager changed?")
  endif()
  file(WRITE "${OUT}/${package}.js" "${fixed}")
  list(LENGTH names count)
  message(STATUS "${package} package: ${count} files")
endforeach()
