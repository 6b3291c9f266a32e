# Toolchain for the browser build (the `web` preset): Debian's emscripten package.
#
# Three things Debian's emscripten 3.1.6 needs on these machines that its own toolchain file
# does not do:
#  - emcc runs JS tools under Node that need the acorn module from /usr/share/nodejs, so every
#    compile and link goes through `env NODE_PATH=...`;
#  - it compiles against its own sysroot and never searches /usr/include (glibc's headers would
#    clash), so the header-only libraries we use are handed over through a folder of symlinks
#    to just them;
#  - find_package() looks only inside the sysroot, so glm gets a small config file that points
#    at that folder instead of Debian's, which points at /usr/include.

find_program(GAME_EMCC emcc HINTS /usr/bin ENV EMSCRIPTEN)
if(NOT GAME_EMCC)
  message(FATAL_ERROR "emcc not found: install Debian's emscripten package (scripts/setup.sh)")
endif()

# /usr/bin/emcc is a symlink to a wrapper script inside the emscripten root.
get_filename_component(_game_emcc_real "${GAME_EMCC}" REALPATH)
get_filename_component(_game_em_root "${_game_emcc_real}" DIRECTORY)
if(NOT EXISTS "${_game_em_root}/cmake/Modules/Platform/Emscripten.cmake")
  set(_game_em_root /usr/share/emscripten)
endif()
set(EMSCRIPTEN_ROOT_PATH "${_game_em_root}" CACHE PATH "Emscripten root")

set(GAME_NODE_PATH /usr/share/nodejs CACHE PATH "Node module folder emcc's JS tools need")
# For the compiler checks cmake runs while configuring.
set(ENV{NODE_PATH} "${GAME_NODE_PATH}")

include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# For every compile and link that the build tool runs later.
set(CMAKE_C_COMPILER_LAUNCHER env "NODE_PATH=${GAME_NODE_PATH}")
set(CMAKE_CXX_COMPILER_LAUNCHER env "NODE_PATH=${GAME_NODE_PATH}")
set(CMAKE_C_LINKER_LAUNCHER env "NODE_PATH=${GAME_NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${GAME_NODE_PATH}")

# The header-only libraries, one symlink each. The toolchain file is read again for every
# try_compile, each time with another binary folder; the folder lives beside the top build.
if(DEFINED ENV{GAME_WEB_HEADERS})
  set(GAME_WEB_HEADERS "$ENV{GAME_WEB_HEADERS}")
else()
  set(GAME_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
  set(ENV{GAME_WEB_HEADERS} "${GAME_WEB_HEADERS}")
endif()
set(GAME_HOST_INCLUDE /usr/include CACHE PATH "Where the header-only libraries are installed")

file(MAKE_DIRECTORY "${GAME_WEB_HEADERS}/include" "${GAME_WEB_HEADERS}/cmake")
foreach(_game_lib glm stb)
  if(EXISTS "${GAME_HOST_INCLUDE}/${_game_lib}" AND NOT EXISTS "${GAME_WEB_HEADERS}/include/${_game_lib}")
    file(CREATE_LINK "${GAME_HOST_INCLUDE}/${_game_lib}" "${GAME_WEB_HEADERS}/include/${_game_lib}" SYMBOLIC)
  endif()
endforeach()

# Both spellings of the stb includes work, <stb/stb_truetype.h> and <stb_truetype.h>, as with
# Debian's stb.pc on the desktop.
set(_game_web_includes "${GAME_WEB_HEADERS}/include")
if(EXISTS "${GAME_WEB_HEADERS}/include/stb")
  list(APPEND _game_web_includes "${GAME_WEB_HEADERS}/include/stb")
endif()
# The toolchain file is read more than once per configure; add the flags once.
foreach(_game_dir ${_game_web_includes})
  foreach(_game_flags CMAKE_C_FLAGS_INIT CMAKE_CXX_FLAGS_INIT)
    string(FIND " ${${_game_flags}} " " -isystem ${_game_dir} " _game_found)
    if(_game_found EQUAL -1)
      string(APPEND ${_game_flags} " -isystem ${_game_dir}")
    endif()
  endforeach()
endforeach()

# Stand-in package configs with the same target names as Debian's. The targets carry no
# include folder of their own: the symlink folder is already on every compile line, as
# /usr/include is on the desktop.
function(_game_web_package name target version)
  set(dir "${GAME_WEB_HEADERS}/cmake/${name}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/${name}Config.cmake"
"if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
endif()
set(${name}_FOUND TRUE)
")
  string(REGEX MATCH "^[0-9]+" major "${version}")
  file(WRITE "${dir}/${name}ConfigVersion.cmake"
"set(PACKAGE_VERSION \"${version}\")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR
   (PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL \"${major}\"))
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
")
  set(${name}_DIR "${dir}" CACHE PATH "Stand-in ${name} package for the browser build" FORCE)
endfunction()

function(_game_header_version header prefix out)
  set(version 0.0.0)
  if(EXISTS "${header}")
    file(STRINGS "${header}" lines REGEX "#define ${prefix}(MAJOR|MINOR|PATCH|REVISION)[ \t]+[0-9]+")
    set(parts "")
    foreach(line ${lines})
      string(REGEX REPLACE ".*[ \t]([0-9]+).*" "\\1" number "${line}")
      list(APPEND parts ${number})
    endforeach()
    list(LENGTH parts count)
    if(count GREATER_EQUAL 3)
      list(SUBLIST parts 0 3 parts)
      list(JOIN parts "." version)
    endif()
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

_game_header_version("${GAME_HOST_INCLUDE}/glm/detail/setup.hpp" GLM_VERSION_ _game_glm_version)

if(EXISTS "${GAME_WEB_HEADERS}/include/glm")
  _game_web_package(glm glm::glm ${_game_glm_version})
endif()
