# The browser build: emscripten's toolchain searches only its own sysroot, so the libraries
# that Debian installs for the host are given here as imported targets: the header-only
# ones through a folder of links to just their headers (all of /usr/include would let
# glibc's headers shadow emscripten's), Bullet from scripts/build-bullet-web's prefix.
set(CMAKE_CXX_FLAGS_RELEASE "-O3" CACHE STRING "" FORCE)
set(HEARTSTRING_TESTS OFF CACHE BOOL "" FORCE)
set(HEARTSTRING_BENCH OFF CACHE BOOL "" FORCE)
set(HEARTSTRING_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH
    "Folder of the browser build's libraries (scripts/build-bullet-web)")
set(HEARTSTRING_HOST_INCLUDE /usr/include CACHE PATH "Where Debian's header-only libraries are")
set(HEARTSTRING_FONT_SOURCE ${HEARTSTRING_WEB_DEPS}/font/HeartstringSans.ttf CACHE FILEPATH
    "The text font, cut down to the game's glyphs (scripts/build-web)")

# Exceptions are off under emcc unless asked for; wasm exceptions are the small, fast kind.
add_compile_options(-fwasm-exceptions)
# The coroutines go through the compatibility header on purpose (clang 14 has no <coroutine>).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

set(links ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${links}/stb)
foreach(dir nlohmann glm)
  if(NOT EXISTS ${links}/${dir})
    file(CREATE_LINK ${HEARTSTRING_HOST_INCLUDE}/${dir} ${links}/${dir} SYMBOLIC)
  endif()
endforeach()
foreach(header stb_truetype.h stb_image_write.h stb_vorbis.h stb_image.h)
  if(NOT EXISTS ${links}/stb/${header})
    file(CREATE_LINK ${HEARTSTRING_HOST_INCLUDE}/stb/${header} ${links}/stb/${header} SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${links})
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
target_include_directories(glm::glm SYSTEM INTERFACE ${links})

# stb's implementations, compiled by emcc (Debian's shared library is the host's).
add_library(heartstring_web_stb STATIC ${PROJECT_SOURCE_DIR}/src/app/web/stb_implementations.cpp)
target_include_directories(heartstring_web_stb SYSTEM PUBLIC ${links}/stb)
target_compile_options(heartstring_web_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::STB INTERFACE heartstring_web_stb)

# WebGL 2 is OpenGL ES 3.0; its headers are emscripten's own.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenGL::EGL INTERFACE IMPORTED GLOBAL)

set(bullet ${HEARTSTRING_WEB_DEPS}/prefix)
if(NOT EXISTS ${bullet}/lib/libBulletDynamics.a)
  message(FATAL_ERROR "Bullet for the browser is missing: run scripts/build-bullet-web")
endif()
add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${bullet}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${bullet}/lib/libBulletDynamics.a ${bullet}/lib/libBulletCollision.a
  ${bullet}/lib/libLinearMath.a)
