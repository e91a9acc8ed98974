# Small helpers so that adding a module or a test takes two lines.

# qn_add_subdirectories(dir...) adds the folders that exist, so a module can
# land before or after its neighbours.
function(qn_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# qn_add_module(NAME SOURCES a.cpp b.cpp LINKS Qt6::Core other_module)
# Builds a static library qn_NAME from the folder; the folder's parent of
# ui/ and src/ is on the include path, so headers are included as
# "db/database.h", "host/bridge.h" and so on.
function(qn_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(qn_${name} STATIC ${ARG_SOURCES})
  set_target_properties(qn_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(qn_${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/ui ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qn_${name} PUBLIC ${ARG_LINKS})
endfunction()

# qn_add_test(NAME SOURCES t.cpp LINKS qn_db [WRAPPER script] [LABELS l])
# Builds a Qt Test executable and registers it with CTest. Widgets run
# offscreen; every test gets its own XDG folders so it never touches the
# user's files. WRAPPER names a script that starts servers around the run.
function(qn_add_test name)
  cmake_parse_arguments(ARG "" "WRAPPER;TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LINKS})
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND bash ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${timeout}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLNEST_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/${name}")
endfunction()

# qn_add_pages(MODULE FUNCTION) registers a module's pages with the app: the
# app links qn_MODULE and calls FUNCTION (e.g. Calendar::registerPages, a
# `void (Shell::PageRegistry &)`) once at start. A module's folder says this
# in its own CMakeLists.txt; no list of modules is kept anywhere else.
function(qn_add_pages module function)
  set_property(GLOBAL APPEND PROPERTY QN_PAGE_MODULES ${module})
  set_property(GLOBAL APPEND PROPERTY QN_PAGE_FUNCTIONS ${function})
endfunction()
