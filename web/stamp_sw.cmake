# Writes SITE/sw.js from IN with @VERSION@ set to a hash of the files it caches
# and @FILES@ to their list.
file(GLOB_RECURSE cached RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM cached sw.js)
# The compressed copies are the same files as the server sends them.
list(FILTER cached EXCLUDE REGEX "\\.br$")
list(SORT cached)
set(hashes "")
foreach(f ${cached})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 VERSION)
set(FILES "")
foreach(f ${cached})
  string(APPEND FILES "  './${f}',\n")
endforeach()
configure_file(${IN} ${SITE}/sw.js @ONLY)
