# The desktop program's window and renderer, beside the headless host.
find_package(SDL2 REQUIRED)
heartstring_module(heartstring_desktop
  SOURCES gl_window.cpp window_events.cpp desktop_host.cpp
  DEPS heartstring_host engine_render heartstring_look engine_sound_sdl SDL2::SDL2)
target_link_libraries(heartstring_host PUBLIC engine_render heartstring_look)
target_link_libraries(heartstring PRIVATE heartstring_desktop)

# Pictures of the game's look from any viewpoint, for the README and for tuning the look.
add_executable(heartstring-lookshot look_shot.cpp)
target_link_libraries(heartstring-lookshot PRIVATE heartstring_desktop)
