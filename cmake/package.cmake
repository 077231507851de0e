# The game as the shared library an app package loads (an Android app has no program of its
# own: SDL's activity loads libmain.so and calls its SDL_main). Made of the same objects as the
# desktop's programs, with the raster store and the video decoder's loader given.
function(pelita_package_library target rasters video)
  add_library(${target} SHARED src/app/main.cpp)
  target_link_libraries(${target} PRIVATE ${PELITA_GAME} pelita_app ${rasters} ${video})
  # SDL's own header makes main() the SDL_main the activity calls: on Android by itself, here
  # by asking for it.
  target_compile_definitions(${target} PRIVATE SDL_MAIN_AVAILABLE)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME main)
  if(ANDROID)
    target_link_libraries(${target} PRIVATE SDL2::SDL2main)
  endif()
  pelita_warnings(${target})
endfunction()
