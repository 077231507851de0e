# The libraries of an app package's build: the app project (Android's app/jni/CMakeLists.txt,
# docs/android.md) adds SDL2 and its image, ttf and mixer libraries as subprojects before the
# game, so their targets are there already; only what is missing is looked for. FFmpeg and zstd
# are not used: the package plays no video and keeps no rasters between runs.
foreach(pkg SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${pkg}::${pkg})
    find_package(${pkg} CONFIG REQUIRED)
  endif()
endforeach()
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_package(nlohmann_json REQUIRED)
endif()
