# qn_render_app_icon(OUTPUT_DIR dir SIZES 16 32 ... FILES_VAR var)
# Renders packaging/icons/com.quillnest.app.svg at build time into
# dir/<size>.png for each size (quillnest-render-icon, defined in
# packaging/) and puts the PNG paths into `var` for a target to depend on.
function(qn_render_app_icon)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;FILES_VAR" "SIZES" ${ARGN})
  set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/com.quillnest.app.svg)
  set(files ${ARG_SIZES})
  list(TRANSFORM files PREPEND ${ARG_OUTPUT_DIR}/)
  list(TRANSFORM files APPEND .png)
  add_custom_command(
    OUTPUT ${files}
    COMMAND quillnest-render-icon ${svg} ${ARG_OUTPUT_DIR} ${ARG_SIZES}
    DEPENDS quillnest-render-icon ${svg}
    COMMENT "Rendering the application icon into ${ARG_OUTPUT_DIR}"
    VERBATIM)
  set(${ARG_FILES_VAR} ${files} PARENT_SCOPE)
endfunction()
