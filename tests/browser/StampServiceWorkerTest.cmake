# The offline cache is named from the site's contents: a changed file must give a new name
# (or phones keep playing the old build), the same files the same name, and every file of
# the site must be in the cache list. Run: cmake -DSTAMP=... -DTEMPLATE=... -DWORK=... -P this
function(stamp out_version out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSITE=${WORK} -DTEMPLATE=${TEMPLATE}
                          -DFILES=index.html,game.js,game.wasm -P ${STAMP}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "stamping failed: ${err}")
  endif()
  file(READ ${WORK}/sw.js text)
  string(REGEX MATCH "smashrunner-([0-9a-f]+)" _ "${text}")
  set(${out_version} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/index.html "<!doctype html>")
file(WRITE ${WORK}/game.js "one")
file(WRITE ${WORK}/game.wasm "wasm")

stamp(first text)
stamp(again unused)
file(WRITE ${WORK}/game.js "two")
stamp(changed unused)

if(first STREQUAL "" OR NOT first STREQUAL again)
  message(FATAL_ERROR "the same files gave the names '${first}' and '${again}'")
endif()
if(first STREQUAL changed)
  message(FATAL_ERROR "a changed game.js kept the cache name '${first}'")
endif()
foreach(name "'./'" "'index.html'" "'game.js'" "'game.wasm'")
  string(FIND "${text}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} is not in the cache list")
  endif()
endforeach()

file(REMOVE ${WORK}/game.wasm)
execute_process(COMMAND ${CMAKE_COMMAND} -DSITE=${WORK} -DTEMPLATE=${TEMPLATE}
                        -DFILES=index.html,game.js,game.wasm -P ${STAMP}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "a missing site file was stamped anyway")
endif()
message(STATUS "service worker stamp: ok")
