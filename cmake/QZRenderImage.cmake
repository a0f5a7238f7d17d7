# Renders one image asset (cmake -P; see QZImageAssets.cmake):
#   DRAWING  the SVG drawing
#   FRAME    the SVG canvas that takes the drawing's content, or empty: the drawing is the canvas
#   VALUES   <name>=<value> pairs separated by "|", each replacing var(--<name>, <default>)
#   COMPOSED where the finished SVG is written
#   OUTPUT   the PNG
#   RSVG_CONVERT the renderer
# Glyphs would depend on the installed fonts, so a text element is refused.

function(fail message)
  message(FATAL_ERROR "${OUTPUT}: ${message}")
endfunction()

# What lies between the root element's start tag and its end tag.
function(svg_content svg out)
  string(FIND "${svg}" "<svg" start)
  if(start LESS 0)
    fail("${DRAWING} has no <svg> element")
  endif()
  string(SUBSTRING "${svg}" ${start} -1 svg)
  string(FIND "${svg}" ">" open_end)
  math(EXPR content_start "${open_end} + 1")
  string(FIND "${svg}" "</svg>" close REVERSE)
  math(EXPR length "${close} - ${content_start}")
  string(SUBSTRING "${svg}" ${content_start} ${length} content)
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

file(READ "${DRAWING}" svg)
if(FRAME)
  file(READ "${FRAME}" frame)
  string(REGEX MATCH "<g id=\"content\"[^>]*/>" slot "${frame}")
  if(NOT slot)
    fail("${FRAME} has no <g id=\"content\"/> element")
  endif()
  svg_content("${svg}" content)
  string(REGEX REPLACE "/>$" ">" slot_open "${slot}")
  string(REPLACE "${slot}" "${slot_open}${content}</g>" svg "${frame}")
endif()

if(VALUES)
  string(REPLACE "|" ";" values "${VALUES}")
endif()
foreach(pair IN LISTS values)
  if(NOT pair MATCHES "^([A-Za-z0-9-]+)=(.+)$")
    fail("not a <name>=<value> pair: ${pair}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  string(FIND "${svg}" "var(--${name}" used)
  if(used LESS 0)
    fail("no var(--${name}) to take ${value}")
  endif()
  string(REGEX REPLACE "var\\(--${name}(, *[^)]*)?\\)" "${value}" svg "${svg}")
endforeach()
string(REGEX REPLACE "var\\(--[A-Za-z0-9-]+, *([^)]*)\\)" "\\1" svg "${svg}")
if(svg MATCHES "var\\(--[A-Za-z0-9-]+\\)")
  fail("${CMAKE_MATCH_0} has neither a value nor a default")
endif()
if(svg MATCHES "<(text|tspan|textPath)[ >/]")
  fail("holds a <${CMAKE_MATCH_1}> element; draw glyphs as paths")
endif()

file(WRITE "${COMPOSED}" "${svg}")
execute_process(COMMAND "${RSVG_CONVERT}" --format=png --output "${OUTPUT}.part" "${COMPOSED}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  fail("rsvg-convert failed (${result})")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
