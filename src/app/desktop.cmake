# The desktop program's window, renderer and look, beside the headless host.
find_package(SDL2 REQUIRED)
heartstring_module(heartstring_desktop
  SOURCES gl_window.cpp
  DEPS heartstring_host engine_render SDL2::SDL2)
target_link_libraries(heartstring_host PUBLIC engine_render)
target_link_libraries(heartstring PRIVATE heartstring_desktop)
