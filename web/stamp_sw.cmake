# Writes SITE/sw.js from IN: @VERSION@ a hash of every file of the site,
# @CORE@ the files a first visit has fetched by the title (CORE, and the
# first pack the pack index names), kept when the worker installs, and
# @DIGESTS@ the SHA-256 of every file, so that the worker keeps no file of
# another build.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# The compressed copies are the same files as the server sends them.
list(FILTER files EXCLUDE REGEX "\\.br$")
list(SORT files)
set(hashes "")
set(DIGESTS "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
  string(APPEND DIGESTS "  './${f}': '${h}',\n")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 VERSION)

file(READ ${SITE}/data/packs.json index)
string(JSON first GET "${index}" first)
set(CORE "")
foreach(f ${CORE_FILES} data/${first}.pack)
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "the service worker would keep ${f}, which the site lacks")
  endif()
  string(APPEND CORE "  './${f}',\n")
endforeach()
configure_file(${IN} ${SITE}/sw.js @ONLY)
