# Writes the package's copyright file (machine-readable, Debian's format):
# the game's own stanza, then for every bundled font the upstream stanza of
# its licence file (fonts/NAME-LICENSE.txt for fonts/NAME*.ttf), naming the
# font's installed path. A font without a licence file stops the build.
#   cmake -DFONTS=DIR -DGAME=FILE -DFONT_PATH=usr/share/... -DOUT=FILE -P copyright.cmake
file(READ ${GAME} text)
file(GLOB fonts RELATIVE ${FONTS} ${FONTS}/*.ttf ${FONTS}/*.otf)
file(GLOB licences RELATIVE ${FONTS} ${FONTS}/*-LICENSE.txt)
list(SORT fonts)
foreach(font IN LISTS fonts)
  set(found "")
  foreach(licence IN LISTS licences)
    string(REGEX REPLACE "-LICENSE\\.txt$" "" stem ${licence})
    string(FIND ${font} ${stem} at)
    if(at EQUAL 0)
      set(found ${licence})
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the bundled font ${font} has no licence file in ${FONTS}")
  endif()
  file(READ ${FONTS}/${found} licence_text)
  # The upstream stanza: from its "Files: *" to the next stanza or the end.
  string(REGEX MATCH "Files: \\*\n[^\n]*(\n[^\n]+)*" stanza "${licence_text}")
  if(NOT stanza)
    message(FATAL_ERROR "${found} has no \"Files: *\" stanza")
  endif()
  string(REGEX REPLACE "^Files: \\*" "Files: ${FONT_PATH}/${font}" stanza "${stanza}")
  string(APPEND text "\n${stanza}\n")
endforeach()
file(WRITE ${OUT} "${text}")
