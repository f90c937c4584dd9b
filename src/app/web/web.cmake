# The game in a browser page: build/web/heartstring.html, one file holding the WebAssembly
# (with the resources and the font in its file system), the script and the page. Beside
# it, heartstring-node.js runs the same game headless under node, on the real file system.
set(CMAKE_EXECUTABLE_SUFFIX .js)
target_link_libraries(heartstring_host PUBLIC engine_render heartstring_look)
get_property(font_at_run GLOBAL PROPERTY HEARTSTRING_FONT_FILE_AT_RUN)

# The font baked at build time (tools/).
get_property(baked_font GLOBAL PROPERTY HEARTSTRING_BAKED_FONT)
find_program(HEARTSTRING_NODE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Room for the clips made at start-up and the level; it grows if a level needs more.
set(web_common_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sEXIT_RUNTIME=0)

add_executable(heartstring web/web_main.cpp web/web_host.cpp web/web_state.cpp)
target_link_libraries(heartstring PRIVATE heartstring_host engine_sound_web)
set(page_sources ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_options(heartstring PRIVATE ${web_common_link}
  -sENVIRONMENT=web -lidbfs.js --pre-js ${page_sources}/save_storage.js
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/resources@/resources"
  "SHELL:--embed-file ${baked_font}@${font_at_run}"
  -sEXPORTED_FUNCTIONS=_main,_heartstring_state
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS)
set_property(TARGET heartstring APPEND PROPERTY LINK_DEPENDS
  ${page_sources}/save_storage.js ${baked_font})
# Resource files are embedded at link time: relink when one changes.
file(GLOB_RECURSE web_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
set_property(TARGET heartstring APPEND PROPERTY LINK_DEPENDS ${web_resources})

set(page ${PROJECT_BINARY_DIR}/heartstring.html)
add_custom_command(OUTPUT ${page}
  COMMAND ${HEARTSTRING_NODE} ${page_sources}/pack_page.mjs ${page_sources}/page.html
          $<TARGET_FILE:heartstring>
          $<TARGET_FILE_DIR:heartstring>/heartstring.wasm ${page}
  DEPENDS heartstring ${page_sources}/page.html ${page_sources}/pack_page.mjs
  COMMENT "Packing the game into heartstring.html")
add_custom_target(heartstring_page ALL DEPENDS ${page})

add_executable(heartstring-node web/node_main.cpp)
target_link_libraries(heartstring-node PRIVATE heartstring_host)
target_link_options(heartstring-node PRIVATE ${web_common_link}
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
