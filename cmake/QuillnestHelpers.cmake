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
  qn_link_kind(kind ${ARG_LINKS})
  set_target_properties(qn_${name} PROPERTIES QN_LINK_KIND ${kind})
  qn_precompile(qn_${name} ${kind})
endfunction()

# Precompiled headers. About two thirds of a compile is parsing the same Qt,
# QCoro and standard headers again; each module library precompiles them once
# for its sources (tests compile without one, see qn_add_test).
option(QUILLNEST_PCH "Precompile the common Qt and standard headers" ON)

set(QN_PCH_CORE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QLoggingCategory> <QObject> <QString> <QStringList>)
set(QN_PCH_WIDGETS
  ${QN_PCH_CORE} <QCoroTask>
  <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPointer>
  <QPushButton> <QScrollArea> <QToolButton> <QVBoxLayout> <QWidget>)

# qn_link_kind(OUT links...) sets OUT to "widgets" when the links bring Qt
# Widgets and QCoro (directly or through a module), else "core".
function(qn_link_kind out)
  set(widgets OFF)
  set(qcoro OFF)
  foreach(link IN LISTS ARGN)
    if(link STREQUAL "Qt6::Widgets")
      set(widgets ON)
    elseif(link STREQUAL "QCoro6::Core")
      set(qcoro ON)
    elseif(TARGET ${link})
      get_target_property(kind ${link} QN_LINK_KIND)
      if(kind STREQUAL "widgets")
        set(widgets ON)
        set(qcoro ON)
      endif()
      get_target_property(linked_widgets ${link} QN_HAS_WIDGETS)
      if(linked_widgets)
        set(widgets ON)
      endif()
      get_target_property(linked_qcoro ${link} QN_HAS_QCORO)
      if(linked_qcoro)
        set(qcoro ON)
      endif()
    endif()
  endforeach()
  if(widgets AND qcoro)
    set(${out} widgets PARENT_SCOPE)
  else()
    set(${out} core PARENT_SCOPE)
  endif()
  # Half of a pair (Widgets without QCoro, say) is remembered for the
  # targets that link this one and bring the other half.
  set(qn_link_widgets ${widgets} PARENT_SCOPE)
  set(qn_link_qcoro ${qcoro} PARENT_SCOPE)
endfunction()

function(qn_precompile target kind)
  set_target_properties(${target} PROPERTIES
    QN_HAS_WIDGETS ${qn_link_widgets} QN_HAS_QCORO ${qn_link_qcoro})
  if(NOT QUILLNEST_PCH)
    return()
  endif()
  if(kind STREQUAL "widgets")
    target_precompile_headers(${target} PRIVATE ${QN_PCH_WIDGETS})
  else()
    target_precompile_headers(${target} PRIVATE ${QN_PCH_CORE})
  endif()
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
  # No precompiled header: gcc takes one only with the same defines as the
  # source, and Qt Test and the linked libraries give nearly every test its
  # own (the folder's paths, Qt Network, large-file support), so a shared
  # one is refused and one per test costs more than it saves.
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
