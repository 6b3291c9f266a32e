# Writes sw.js for one built site: the cache name is a hash of every file the game needs, so
# each build that changes any of them is a new offline copy.
# Files fetched later (LATER) are kept in a cache of their own, named by a hash of them alone,
# so a new build that leaves them as they were keeps what a player has fetched for offline play.
# In: SITE (the output folder), TEMPLATE (sw.js.in), FILES and LATER (comma-separated names in
# SITE).
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" LATER "${LATER}")
set(combined_later "")
foreach(name ${LATER})
  if(NOT EXISTS "${SITE}/${name}")
    message(FATAL_ERROR "service worker: ${SITE}/${name} is missing")
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND combined_later "${name}:${hash};")
endforeach()
string(SHA256 later_version "${combined_later}")
string(SUBSTRING "${later_version}" 0 16 LATER_CACHE_VERSION)
set(combined "")
foreach(name ${FILES})
  if(NOT EXISTS "${SITE}/${name}")
    message(FATAL_ERROR "service worker: ${SITE}/${name} is missing")
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND combined "${name}:${hash};")
endforeach()
string(SHA256 version "${combined}")
string(SUBSTRING "${version}" 0 16 CACHE_VERSION)
set(list "'./'")
foreach(name ${FILES})
  string(APPEND list ", '${name}'")
endforeach()
set(CACHE_FILES "${list}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
