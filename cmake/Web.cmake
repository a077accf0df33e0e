# The browser build (emcmake cmake ... from scripts/web): the game alone, no tools, tests or
# benchmarks. SDL2 and simdjson are compiled here from Debian's sources, which scripts/web fetches
# and hands in as the source folders PELKIRA_WEB_SDL2 and PELKIRA_WEB_SIMDJSON.
# The content and the atlas the native build packed (PELKIRA_WEB_GENERATED) go into one data file
# the page loads before the game starts; inside the page they are /content and /generated.

set(PELKIRA_WEB_SDL2 "" CACHE PATH "Debian's SDL2 source folder")
set(PELKIRA_WEB_SIMDJSON "" CACHE PATH "simdjson source folder (its singleheader/ is compiled)")
set(PELKIRA_WEB_GENERATED "" CACHE PATH "the native build's generated/ folder (atlas, baked slices)")
foreach(v PELKIRA_WEB_SDL2 PELKIRA_WEB_SIMDJSON PELKIRA_WEB_GENERATED)
  if(NOT ${v})
    message(FATAL_ERROR "${v} is not set: build for the web with scripts/web")
  endif()
endforeach()

# Every C++ file (the libraries too) is built with exceptions on: the loaders catch bad numbers.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# What the compiler's older standard library lacks, under the standard names, in every file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-include>"
  "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/src/engine/log/StdCompat.hpp>")
# Routines hand over with symmetric transfer, which needs WebAssembly tail calls in the builds
# that do not optimise it away.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# SDL2 from its source with the configuration SDL ships for this platform (no configure step):
# the core, events, timers, video with the GLES2 renderer, audio, and what SDL_Init itself pulls in
# (joystick, sensor and haptic are compiled but their subsystems are never started). Threads off.
set(sdl "${PELKIRA_WEB_SDL2}/src")
file(GLOB pk_web_sdl2_sources
  ${sdl}/*.c ${sdl}/atomic/*.c ${sdl}/audio/*.c ${sdl}/audio/emscripten/*.c ${sdl}/audio/dummy/*.c
  ${sdl}/audio/disk/*.c
  ${sdl}/cpuinfo/*.c ${sdl}/events/*.c ${sdl}/file/*.c ${sdl}/filesystem/emscripten/*.c
  ${sdl}/haptic/*.c ${sdl}/haptic/dummy/*.c ${sdl}/joystick/*.c ${sdl}/joystick/emscripten/*.c
  ${sdl}/loadso/dlopen/*.c ${sdl}/locale/*.c ${sdl}/locale/emscripten/*.c ${sdl}/misc/*.c
  ${sdl}/misc/emscripten/*.c ${sdl}/power/*.c ${sdl}/power/emscripten/*.c ${sdl}/render/*.c
  ${sdl}/render/opengles2/*.c ${sdl}/render/software/*.c ${sdl}/sensor/*.c ${sdl}/sensor/dummy/*.c
  ${sdl}/stdlib/*.c ${sdl}/thread/*.c ${sdl}/thread/generic/*.c ${sdl}/timer/*.c
  ${sdl}/timer/unix/*.c ${sdl}/video/*.c ${sdl}/video/emscripten/*.c ${sdl}/video/dummy/*.c
  ${sdl}/video/yuv2rgb/*.c)
if(NOT pk_web_sdl2_sources)
  message(FATAL_ERROR "no SDL2 source in ${PELKIRA_WEB_SDL2}")
endif()
add_library(pk_web_sdl2 STATIC ${pk_web_sdl2_sources})
target_include_directories(pk_web_sdl2 SYSTEM PUBLIC "${PELKIRA_WEB_SDL2}/include")
target_compile_options(pk_web_sdl2 PRIVATE -w)
add_library(SDL2::SDL2 ALIAS pk_web_sdl2)

add_library(pk_web_simdjson STATIC "${PELKIRA_WEB_SIMDJSON}/singleheader/simdjson.cpp")
target_include_directories(pk_web_simdjson SYSTEM PUBLIC "${PELKIRA_WEB_SIMDJSON}/singleheader")
target_compile_options(pk_web_simdjson PRIVATE -w)
add_library(simdjson::simdjson ALIAS pk_web_simdjson)

# stb: Debian's headers, their code compiled here (the desktop has it in libstb).
add_library(pk_web_stb STATIC ${PROJECT_SOURCE_DIR}/web/stb.c)
target_include_directories(pk_web_stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(pk_web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS pk_web_stb)

# Paths inside the page's file system.
set(PELKIRA_CONTENT_DIR "/content")
set(PELKIRA_GENERATED_DIR "/generated")

function(pk_web_app target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(web ${PROJECT_SOURCE_DIR}/web)
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/storage.js"
    "SHELL:--pre-js ${web}/sound.js"
    -lidbfs.js
    "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
    "--preload-file=${PELKIRA_WEB_GENERATED}@/generated"
    "--exclude-file=*contact-sheet*"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sMAX_WEBGL_VERSION=2
    -sMIN_WEBGL_VERSION=1
    -sMINIFY_HTML=0
    -sEXIT_RUNTIME=0
    # SDL's audio and timers call back through these; emscripten's own SDL port adds them. (In
    # a file: their names start with "$", which the build tool and the shell would both eat.)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${web}/shell.html ${web}/storage.js ${web}/sound.js ${web}/library-funcs.json)
endfunction()
