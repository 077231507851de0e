# The browser build's libraries, under the same target names as the desktop's: SDL2 and its
# image, ttf and mixer libraries from the folder that tools/web/build-libs.sh fills, and
# Debian's nlohmann-json headers (header-only, so the same files serve).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "PELITA_WEB needs emscripten's toolchain: emcmake cmake -S . -B build-web -DPELITA_WEB=ON "
                      "-DPELITA_WEB_LIBS=\"$(tools/web/build-libs.sh)\" (or run scripts/web-build.sh)")
endif()
set(PELITA_WEB_LIBS "" CACHE PATH "The folder tools/web/build-libs.sh printed")
if(NOT EXISTS "${PELITA_WEB_LIBS}/lib/cmake/SDL2/SDL2Config.cmake")
  message(FATAL_ERROR "PELITA_WEB_LIBS='${PELITA_WEB_LIBS}' holds no browser libraries; "
                      "run tools/web/build-libs.sh and pass the folder it prints")
endif()
# Another folder (the libraries were rebuilt): what was found in the old one is looked up again.
if(NOT "${PELITA_WEB_LIBS}" STREQUAL "${PELITA_WEB_LIBS_FOUND}")
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var ${cached})
    if(var MATCHES "^FREETYPE_")
      unset(${var} CACHE)
    endif()
  endforeach()
  set(PELITA_WEB_LIBS_FOUND "${PELITA_WEB_LIBS}" CACHE INTERNAL "")
endif()
list(APPEND CMAKE_PREFIX_PATH "${PELITA_WEB_LIBS}")
list(APPEND CMAKE_FIND_ROOT_PATH "${PELITA_WEB_LIBS}")
# Named one by one: emscripten's own folder has an SDL2 package file that asks for its SDL2
# port, which would be downloaded.
foreach(pkg SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype)
  set(${pkg}_DIR "${PELITA_WEB_LIBS}/lib/cmake/${pkg}" CACHE PATH "" FORCE)
endforeach()

find_package(SDL2 CONFIG REQUIRED)
# SDL2_image 2.6.3's package file asks for libpng even when stb_image reads PNGs, as here; the
# library itself does not use it, so an empty stand-in answers the question.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
# Only static libraries are built for the browser; the game links them by the usual names.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# The host's /usr/include must not be on emscripten's include path, so the one folder is copied.
find_path(PELITA_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PELITA_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found: apt-get install nlohmann-json3-dev")
endif()
file(COPY "${PELITA_JSON_INCLUDE}/nlohmann" DESTINATION "${CMAKE_BINARY_DIR}/web-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                              "${CMAKE_BINARY_DIR}/web-include")

# Emscripten's C++ library has coroutines only as std::experimental: a small <coroutine> names
# them in std (src/web/compat).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# -O2 rather than -O3: the same speed for this game, a smaller download, and linking (where
# emscripten optimises the whole program) takes half the time.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# The scripts throw and catch (a failing script is ended and logged, the game goes on):
# WebAssembly's own exceptions, which every browser of the last years runs.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
