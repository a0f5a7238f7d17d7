# qz_add_image_assets(<target> MANIFEST <file> NAMES <file> OUTPUT_DIR <dir>)
# Renders the PNG image assets from their SVG sources with rsvg-convert, one build step per
# picture, so a changed drawing renders only the pictures made from it again.
#
# The manifest, one picture a line ("#" starts a comment):
#   <picture>.png <drawing>.svg <frame>.svg|- [<name>=<value> | @<group>] ...
#   @<group> <name>=<value> ...
# Paths are relative to the manifest's folder. The frame, when given, is the picture's canvas:
# the drawing's content goes into its element <g id="content" .../>. Each <name>=<value>
# replaces var(--<name>, <default>) in the drawing and the frame; a var() without a value takes
# its default. A group line names a set of values that picture lines use as @<group>.
# Every name in the NAMES file (one file name a line) needs a picture line, and the reverse.
# The lines of `file` that are neither blank nor comments, stripped.
function(qz_read_asset_lines out file)
  file(STRINGS "${file}" lines)
  set(kept)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
      list(APPEND kept "${line}")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# The <name>=<value> pairs of a manifest line, its @<group> references replaced by theirs.
macro(qz_expand_image_values out line_name)
  set(${out})
  foreach(field IN ITEMS ${ARGN})
    if(field MATCHES "^@(.*)$")
      if(NOT DEFINED group_${CMAKE_MATCH_1})
        message(FATAL_ERROR "${ARG_MANIFEST}: ${line_name}: no group ${field}")
      endif()
      list(APPEND ${out} ${group_${CMAKE_MATCH_1}})
    else()
      list(APPEND ${out} "${field}")
    endif()
  endforeach()
endmacro()

function(qz_add_image_assets target)
  cmake_parse_arguments(ARG "" "MANIFEST;NAMES;OUTPUT_DIR" "" ${ARGN})
  find_program(QZ_RSVG_CONVERT rsvg-convert REQUIRED)
  get_filename_component(source_dir "${ARG_MANIFEST}" DIRECTORY)
  set(render_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QZRenderImage.cmake")
  set(composed_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}-composed")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_MANIFEST}" "${ARG_NAMES}")

  qz_read_asset_lines(manifest_lines "${ARG_MANIFEST}")
  set(pictures)
  set(outputs)
  foreach(line IN LISTS manifest_lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields first)
    if(first MATCHES "^@([A-Za-z0-9_-]+)$")
      set(group "${CMAKE_MATCH_1}")
      qz_expand_image_values(values "${first}" ${fields})
      set(group_${group} ${values})
      continue()
    endif()
    list(POP_FRONT fields drawing frame)
    if(NOT first MATCHES "\\.png$" OR NOT frame)
      message(FATAL_ERROR "${ARG_MANIFEST}: not a picture line: ${line}")
    endif()
    if(first IN_LIST pictures)
      message(FATAL_ERROR "${ARG_MANIFEST}: ${first} is listed twice")
    endif()
    set(depends "${source_dir}/${drawing}" "${render_script}")
    set(frame_path "")
    if(NOT frame STREQUAL "-")
      set(frame_path "${source_dir}/${frame}")
      list(APPEND depends "${frame_path}")
    endif()
    foreach(file IN ITEMS "${source_dir}/${drawing}" "${frame_path}")
      if(file AND NOT EXISTS "${file}")
        message(FATAL_ERROR "${ARG_MANIFEST}: ${first}: no source ${file}")
      endif()
    endforeach()
    qz_expand_image_values(values "${first}" ${fields})
    list(JOIN values "|" values)
    set(output "${ARG_OUTPUT_DIR}/${first}")
    add_custom_command(OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" "-DDRAWING=${source_dir}/${drawing}" "-DFRAME=${frame_path}"
              "-DVALUES=${values}" "-DCOMPOSED=${composed_dir}/${first}.svg" "-DOUTPUT=${output}"
              "-DRSVG_CONVERT=${QZ_RSVG_CONVERT}" -P "${render_script}"
      DEPENDS ${depends}
      COMMENT "Rendering ${first}"
      VERBATIM)
    list(APPEND pictures "${first}")
    list(APPEND outputs "${output}")
  endforeach()

  qz_read_asset_lines(names "${ARG_NAMES}")
  foreach(name IN LISTS names)
    if(NOT name IN_LIST pictures)
      message(FATAL_ERROR "${ARG_NAMES}: ${name} has no source in ${ARG_MANIFEST}")
    endif()
  endforeach()
  foreach(picture IN LISTS pictures)
    if(NOT picture IN_LIST names)
      message(FATAL_ERROR "${ARG_MANIFEST}: ${picture} is not in ${ARG_NAMES}")
    endif()
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
