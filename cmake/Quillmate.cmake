# One static library per source folder and one GoogleTest executable per test folder.
# Sources are picked up by glob so that adding a unit needs no edit here.

# Meta-object code, by commands of our own rather than CMake's automatic moc: that one makes each
# target's compiles wait until every library it links is built, which runs the folders one after
# the other. Here every file gets a command of its own that depends on that file alone, so the
# folders compile side by side. A header declaring a QObject class (or gadget or namespace) gets
# "moc_<name>.cpp", compiled in the batch of its unit; a unit declaring one of its own includes
# "<name>.moc" at its end. A file without those macros gets an empty output, so that adding one
# needs no new configuration. moc sees the target's include paths and definitions and the
# compiler's predefined macros, as the compiler does.
set(QUILLMATE_MOC_PREDEFS ${CMAKE_BINARY_DIR}/moc_predefs.h)
if(NOT EXISTS ${QUILLMATE_MOC_PREDEFS})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -dM -E -x c++ /dev/null OUTPUT_FILE ${QUILLMATE_MOC_PREDEFS})
endif()

# _quillmate_moc(<target> [HEADERS <headers>] [UNITS <sources>]): of the sources, the .cpp units.
function(_quillmate_moc target)
  cmake_parse_arguments(ARG "" "" "HEADERS;UNITS" ${ARGN})
  list(FILTER ARG_UNITS INCLUDE REGEX "\\.cpp$")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(params ${dir}/moc.params)
  set(incs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  file(GENERATE OUTPUT ${params}
       CONTENT "$<$<BOOL:${incs}>:-I$<JOIN:${incs},\n-I>\n>$<$<BOOL:${defs}>:-D$<JOIN:${defs},\n-D>\n>--include\n${QUILLMATE_MOC_PREDEFS}\n")
  set(script "if grep -qE 'Q_(OBJECT|GADGET|NAMESPACE)' \"$1\"$<SEMICOLON> then exec \"$0\" \"@$2\" -o \"$3\" \"$1\"$<SEMICOLON> else : > \"$3\"$<SEMICOLON> fi")
  set(compiled)
  set(included)
  foreach(kind IN ITEMS HEADERS UNITS)
    foreach(file IN LISTS ARG_${kind})
      get_filename_component(name ${file} NAME_WLE)
      if(kind STREQUAL "HEADERS")
        set(out ${dir}/moc_${name}.cpp)
        list(APPEND compiled ${out})
      else()
        set(out ${dir}/${name}.moc)
        list(APPEND included ${out})
      endif()
      add_custom_command(OUTPUT ${out} COMMAND sh -c ${script} $<TARGET_FILE:Qt6::moc> ${file} ${params} ${out}
                         DEPENDS ${file} ${params} Qt6::moc VERBATIM)
    endforeach()
  endforeach()
  set_source_files_properties(${included} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${compiled} ${included})
  target_include_directories(${target} PRIVATE ${dir})
  set_property(TARGET ${target} PROPERTY quillmate_moc_dir ${dir})
endfunction()

# The meta-object code of the units: the headers beside them, and the units themselves.
function(_quillmate_moc_units target)
  set(headers)
  set(units ${ARGN})
  list(FILTER units INCLUDE REGEX "\\.cpp$")
  foreach(unit IN LISTS units)
    string(REGEX REPLACE "\\.cpp$" ".h" header ${unit})
    if(EXISTS ${header})
      list(APPEND headers ${header})
    endif()
  endforeach()
  _quillmate_moc(${target} HEADERS ${headers} UNITS ${ARGN})
endfunction()

# _quillmate_rcc(<target> <sources>): the resource files among the sources compiled by commands that
# depend on them and their files alone (CMake's automatic rcc makes them wait for the libraries the
# target links).
function(_quillmate_rcc target)
  set(qrcs ${ARGN})
  list(FILTER qrcs INCLUDE REGEX "\\.qrc$")
  foreach(qrc IN LISTS qrcs)
    # The initialization function is named after the file, as the units name it (Q_INIT_RESOURCE).
    get_filename_component(name ${qrc} NAME_WLE)
    string(MAKE_C_IDENTIFIER ${name} init)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_rcc/qrc_${init}.cpp)
    add_custom_command(OUTPUT ${out} COMMAND Qt6::rcc --name ${init} --depfile ${out}.d --output ${out} ${qrc}
                       DEPENDS ${qrc} Qt6::rcc DEPFILE ${out}.d VERBATIM)
    target_sources(${target} PRIVATE ${out})
    set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Unity builds: a library's or a test program's units are compiled in batches, one compiler run per
# batch, so that the headers are parsed once per batch rather than once per unit. A batch is one
# translation unit: file-scope names (static functions, anonymous namespaces, using-declarations) of
# one folder's units must not clash. QUILLMATE_UNITY=OFF builds unit by unit, to tell such a clash
# from a real fault.
#
# Batches are sized by cost, not by a count of files: a unit costs its source's size plus a share for
# what it includes of its own (a batch of eight small units costs less than one of eight large ones,
# and a folder of nine units is one batch, not eight and a lonely one that parses every header for
# itself). A folder is cut into as few batches as QUILLMATE_UNITY_COST allows, of about equal cost.
option(QUILLMATE_UNITY "Compile each library's units in batches" ON)
set(QUILLMATE_UNITY_COST 1000000 CACHE STRING "Cost of a batch of a unity build, in bytes of source")
set(QUILLMATE_UNITY_UNIT_COST 6000 CACHE STRING "The share of a unit's own includes in its cost, in bytes")

function(_quillmate_unity target)
  if(NOT QUILLMATE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  # Units compiled by themselves (generated resource code among them) take no part.
  set(batched)
  foreach(src IN LISTS sources)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT skip)
      list(APPEND batched ${src})
    endif()
  endforeach()
  set(units ${sources})
  set(sources ${batched})
  # The meta-object code join the batch of their unit, once the units are placed.
  get_target_property(mocdir ${target} quillmate_moc_dir)
  set(mocs)
  if(mocdir)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" mocdir "${mocdir}")
    set(mocs ${sources})
    list(FILTER mocs INCLUDE REGEX "^${mocdir}/")
    list(FILTER sources EXCLUDE REGEX "^${mocdir}/")
  endif()
  set(costs)
  set(total 0)
  foreach(src IN LISTS sources)
    file(SIZE ${src} size)
    math(EXPR cost "${size} + ${QUILLMATE_UNITY_UNIT_COST}")
    list(APPEND costs ${cost})
    math(EXPR total "${total} + ${cost}")
  endforeach()
  math(EXPR batches "(${total} + ${QUILLMATE_UNITY_COST} - 1) / ${QUILLMATE_UNITY_COST}")
  if(batches LESS 1)
    set(batches 1)
  endif()
  # Unit by unit in the folder's order, a new batch begins once the batches so far hold their share.
  set(batch 0)
  set(done 0)
  foreach(src cost IN ZIP_LISTS sources costs)
    math(EXPR share "${total} * (${batch} + 1) / ${batches}")
    if(done GREATER 0 AND done GREATER_EQUAL share)
      math(EXPR batch "${batch} + 1")
    endif()
    set_property(SOURCE ${src} PROPERTY UNITY_GROUP "${target}_${batch}")
    math(EXPR done "${done} + ${cost}")
  endforeach()
  foreach(moc IN LISTS mocs)
    get_filename_component(name ${moc} NAME_WLE)
    string(REGEX REPLACE "^moc_" "" name ${name})
    set(group "${target}_0")
    foreach(src IN LISTS units)
      get_filename_component(unit ${src} NAME_WLE)
      if(unit STREQUAL name)
        get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
        if(skip)
          # A unit kept out of the batches keeps its header out as well.
          set_property(SOURCE ${moc} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
        get_source_file_property(group ${src} UNITY_GROUP)
        break()
      endif()
    endforeach()
    set_property(SOURCE ${moc} PROPERTY UNITY_GROUP "${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# Test programs batch like the libraries. In a batch every test file is an included file, where GCC
# takes a test fixed on a fixture of the file's anonymous namespace for one declared in a header.
function(_quillmate_test_unity target)
  _quillmate_unity(${target})
  if(QUILLMATE_UNITY)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# _quillmate_shared_pch(<target> <key> LIBS <targets> [ASAN] HEADERS <headers>)
# Targets compiled with the same flags share one precompiled header, compiled by a target of its
# own: two libraries may link each other (the control and the command processor), and a target that
# reuses a header is built after the one that owns it. The owner defines only what every user
# defines (a macro with another value, such as a test folder's data path, would void the header).
# AddressSanitizer builds optimise at -O1: as fast to run as -O2 for the tests, and far cheaper to
# compile for the large test batches, whose instrumented code grows with every check.
# Their debug information is line tables only (-g1): enough for the file and line of every frame of
# a report.
set(QUILLMATE_ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer -O1 -g1)

# Test programs are compiled for a quick build, not for speed or a debugger: -Og (which keeps the
# flow analysis that warnings such as -Wmaybe-uninitialized need, at little more than -O0's cost:
# a batch of control tests takes half the compiler time of -O2 -g), and line tables in place of full
# debug information. A failing check names its file and line by itself, and a crash's backtrace
# still has them; the code under test is the libraries', compiled as in the product.
# A test object names no folder of its clone, so that a clone elsewhere finds it in the compiler
# cache: its sources are named from the source root (__FILE__, in every failed check), and the
# folders it reads come from one generated unit (testsupport::SourceDir() and BuildDir()), with the
# test data folder, QUILLMATE_TEST_DATA, named from the source root.
set(QUILLMATE_TEST_FLAGS -Og -g1 -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

function(_quillmate_shared_pch target key)
  cmake_parse_arguments(ARG "ASAN" "" "LIBS;HEADERS" ${ARGN})
  if(ARG_ASAN)
    string(PREPEND key asan_)
  endif()
  set(owner qm_pch_${key})
  if(NOT TARGET ${owner})
    set(source ${CMAKE_BINARY_DIR}/pch/${key}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiles the precompiled header that several targets share.\n")
    endif()
    add_library(${owner} OBJECT ${source})
    target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
    target_compile_definitions(${owner} PRIVATE QT_NO_KEYWORDS)
    if(ARG_ASAN)
      target_compile_options(${owner} PRIVATE ${QUILLMATE_ASAN_FLAGS})
    endif()
    target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# _quillmate_library_pch(<target> [ASAN] QT <Qt components>)
# The libraries share one precompiled header per set of Qt modules (and per sanitizer flags).
function(_quillmate_library_pch target)
  cmake_parse_arguments(ARG "ASAN" "" "QT" ${ARGN})
  set(headers <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList> <vector> <memory>
              <functional>)
  if("Widgets" IN_LIST ARG_QT)
    set(qt Core Gui Widgets)
    list(APPEND headers <QtWidgets/QWidget> <QtGui/QPainter>)
  elseif("Gui" IN_LIST ARG_QT)
    set(qt Core Gui)
    list(APPEND headers <QtGui/QColor> <QtGui/QFont>)
  else()
    set(qt Core)
  endif()
  list(JOIN qt "_" key)
  list(TRANSFORM qt PREPEND Qt6::)
  set(asan)
  if(ARG_ASAN)
    set(asan ASAN)
  endif()
  _quillmate_shared_pch(${target} ${key} ${asan} LIBS ${qt} HEADERS ${headers})
endfunction()

# _quillmate_tests_pch(<target> [ASAN] [GUI]): the test programs' shared precompiled header: the
# test framework and the Qt headers that most test files include, with the widget headers for the
# programs that show widgets. A test batch spends as long parsing what it includes as compiling its
# tests; whatever of that the header holds is parsed once for all programs.
function(_quillmate_tests_pch target)
  cmake_parse_arguments(ARG "ASAN;GUI" "" "" ${ARGN})
  set(headers <gtest/gtest.h> <gmock/gmock.h> <QtCore/QString> <QtCore/QByteArray> <QtCore/QStringList>
              <QtCore/QList> <QtCore/QHash> <QtCore/QObject> <QtCore/QFile> <QtCore/QDir> <QtCore/QBuffer>
              <QtCore/QProcess> <QtCore/QTemporaryDir> <QtCore/QRegularExpression> <QtCore/QCoreApplication>
              <random> <memory> <vector> <functional>)
  set(key tests)
  set(qt Qt6::Core)
  if(ARG_GUI)
    list(APPEND headers <QtGui/QColor> <QtGui/QFont> <QtGui/QImage> <QtGui/QKeyEvent> <QtWidgets/QApplication>
                        <QtWidgets/QWidget>)
    set(key tests_gui)
    set(qt Qt6::Widgets)
  endif()
  set(asan)
  set(owner qm_pch_${key})
  if(ARG_ASAN)
    set(asan ASAN)
    set(owner qm_pch_asan_${key})
  endif()
  _quillmate_shared_pch(${target} ${key} ${asan} LIBS ${qt} GTest::gtest GTest::gmock HEADERS ${headers})
  target_compile_options(${owner} PRIVATE ${QUILLMATE_TEST_FLAGS})
endfunction()

# quillmate_library(<target> [QT <Qt components>] [LIBS <targets>])
function(quillmate_library target)
  cmake_parse_arguments(ARG "" "" "QT;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(qt_targets)
  foreach(c IN LISTS ARG_QT)
    list(APPEND qt_targets Qt6::${c})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    _quillmate_rcc(${target} ${sources})
    _quillmate_moc(${target} HEADERS ${headers} UNITS ${sources})
    target_link_libraries(${target} PUBLIC ${qt_targets} ${ARG_LIBS})
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    _quillmate_library_pch(${target} QT ${ARG_QT})
    _quillmate_unity(${target})
    # The Qt modules of the folder, for the precompiled header of its sanitizer build.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY quillmate_folder_qt_${folder} ${ARG_QT})
    # The folder's library, for the fuzz programs that compile its units again.
    set_property(GLOBAL PROPERTY quillmate_folder_target_${folder} ${target})
  else()
    # A folder whose units have not been written yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${qt_targets} ${ARG_LIBS})
  endif()
endfunction()

# The test run keeps the processor busy while the display tests wait. Those tests (the programs on
# an Xvfb of their own, the end-to-end tests above all) spend most of their time waiting for the
# program to take a click or a key, and count on it doing so within a fixed time; the other tests
# only compute. `make test` runs three times as many tests as jobs, from two pools of slots that
# the resource file the Makefile writes into the build folder gives: "displays", twice as many
# display tests as jobs (each mostly waits, so two share a core); and "cpus", as many computing
# tests as jobs, whose test main lowers their priority when ctest gives them a slot of that pool
# (tests/support/TestSupport.h), so that a display test is never kept waiting by them. The display
# tests start first (COST), so that the computing tests fill the time they wait. Without the
# resource file (a plain `ctest -j N`) the pools are ignored and N tests of either kind run at the
# usual priority.
set(QUILLMATE_DISPLAY_TEST RESOURCE_GROUPS "displays:1" COST 1000)
set(QUILLMATE_CPU_TEST RESOURCE_GROUPS "cpus:1")

# The tests a folder adds by add_test (the thread- and address-checked twins of some folders) join
# the pool of their kind, at the end of the folder: those on a display of their own the displays',
# the others the computing tests'.
function(_quillmate_pool_folder_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} RESOURCE_GROUPS groups)
    if(groups)
      continue()
    endif()
    set(libs)
    if(TARGET ${t})
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    if("test_main_xvfb" IN_LIST libs)
      set_tests_properties(${t} PROPERTIES ${QUILLMATE_DISPLAY_TEST})
    else()
      set_tests_properties(${t} PROPERTIES ${QUILLMATE_CPU_TEST})
    endif()
  endforeach()
endfunction()

function(_quillmate_pool_at_folder_end)
  get_property(deferred DIRECTORY PROPERTY quillmate_pool_deferred)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY quillmate_pool_deferred ON)
    cmake_language(DEFER CALL _quillmate_pool_folder_tests)
  endif()
endfunction()

# quillmate_discover_suites(<target> [TEST_PREFIX <prefix>] [DISCOVERY_TIMEOUT <s>] PROPERTIES <name value...>)
# One ctest entry per test suite of the program, found when ctest starts (cmake/QuillmateSuites.cmake),
# each running its suite in one process; an entry whose every test skips reports itself skipped.
# The prefix names the program, as two programs may have suites of one name.
set(QUILLMATE_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QuillmateSuites.cmake)
function(quillmate_discover_suites target)
  cmake_parse_arguments(ARG "" "TEST_PREFIX;DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT ARG_DISCOVERY_TIMEOUT)
    set(ARG_DISCOVERY_TIMEOUT 60)
  endif()
  # The properties as set_tests_properties' text: each name and value quoted as it stands.
  set(props)
  set(i 0)
  list(LENGTH ARG_PROPERTIES n)
  while(i LESS n)
    list(GET ARG_PROPERTIES ${i} pname)
    math(EXPR i "${i} + 1")
    list(GET ARG_PROPERTIES ${i} pvalue)
    math(EXPR i "${i} + 1")
    string(APPEND props " [=[${pname}]=] [=[${pvalue}]=]")
  endwhile()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${base}_suites.cmake\" OR\n"
    "     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${QUILLMATE_SUITES_SCRIPT}\")\n"
    "    quillmate_write_suites([==[$<TARGET_FILE:${target}>]==] [==[${base}_suites.cmake]==]\n"
    "                           [==[${ARG_TEST_PREFIX}]==] ${ARG_DISCOVERY_TIMEOUT} [==[${props}]==])\n"
    "  endif()\n"
    "  include(\"${base}_suites.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites_include.cmake)
endfunction()

# quillmate_tests(<name> [GUI|XVFB] LIBS <targets>)
# GUI tests get a QApplication on the offscreen platform, XVFB tests one on an Xvfb display of their
# own, the others a QCoreApplication. SERIAL tests share something of their program's folder and run
# one at a time.
function(quillmate_tests name)
  cmake_parse_arguments(ARG "GUI;XVFB;ASAN_TWIN;SERIAL" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${name})
  _quillmate_pool_at_folder_end()
  # A folder with a sanitizer twin compiles its tests once, into objects both programs link.
  set(compiled ${target})
  if(ARG_ASAN_TWIN)
    set(compiled test_${name}_objects)
    add_library(${compiled} OBJECT ${sources})
    add_executable(${target} $<TARGET_OBJECTS:${compiled}>)
  else()
    add_executable(${target} ${sources})
  endif()
  _quillmate_moc(${compiled} UNITS ${sources})
  foreach(t IN ITEMS ${target} ${compiled})
    if(ARG_XVFB)
      target_link_libraries(${t} PRIVATE test_main_xvfb)
    elseif(ARG_GUI)
      target_link_libraries(${t} PRIVATE test_main_gui)
    else()
      target_link_libraries(${t} PRIVATE test_main_core)
    endif()
    target_link_libraries(${t} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  endforeach()
  # QT_NO_KEYWORDS as in the libraries, so that the shared precompiled header serves every test.
  file(RELATIVE_PATH data ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/data)
  target_compile_definitions(${compiled} PRIVATE QUILLMATE_TEST_DATA="${data}" QT_NO_KEYWORDS)
  target_compile_options(${compiled} PRIVATE ${QUILLMATE_TEST_FLAGS})
  set(gui)
  if(ARG_GUI OR ARG_XVFB)
    set(gui GUI)
  endif()
  _quillmate_tests_pch(${compiled} ${gui})
  _quillmate_test_unity(${compiled})
  set(lock)
  if(ARG_SERIAL)
    set(lock RESOURCE_LOCK ${target})
  endif()
  if(ARG_XVFB)
    quillmate_discover_suites(${target} TEST_PREFIX "${name}." PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock}
                              ${QUILLMATE_DISPLAY_TEST})
  else()
    quillmate_discover_suites(${target} TEST_PREFIX "${name}." PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock}
                              ${QUILLMATE_CPU_TEST})
  endif()
endfunction()

# Fuzz builds compile the units of the named source folders again, instrumented, into one program;
# the lower libraries they need are linked as they are.
function(_quillmate_folder_sources out)
  set(all)
  foreach(folder IN LISTS ARGN)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND all ${s})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# _quillmate_asan_units(<out> <folder> LIBS <targets>)
# The units of one source folder compiled once under AddressSanitizer, as an object library that
# every sanitizer twin naming the folder links; LIBS give what compiling them needs (the first twin
# naming the folder decides).
function(_quillmate_asan_units out folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  string(MAKE_C_IDENTIFIER "asan_${folder}" target)
  set(${out} ${target} PARENT_SCOPE)
  if(TARGET ${target})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.qrc)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  add_library(${target} OBJECT ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  _quillmate_rcc(${target} ${sources})
  _quillmate_moc(${target} HEADERS ${headers} UNITS ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  target_compile_options(${target} PUBLIC ${QUILLMATE_ASAN_FLAGS})
  get_property(qt GLOBAL PROPERTY quillmate_folder_qt_${folder})
  _quillmate_library_pch(${target} ASAN QT ${qt})
  _quillmate_unity(${target})
endfunction()

# quillmate_asan_tests(<name> [GUI] FOLDERS <source folders> LIBS <targets>)
# The test folder's tests once more, with the units of FOLDERS under AddressSanitizer: a use after
# free or an overflow in them fails the test run. The instrumented units are compiled once per
# folder and shared by the twins; the lower libraries they need are linked as they are.
function(quillmate_asan_tests name)
  cmake_parse_arguments(ARG "GUI" "" "FOLDERS;LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(units)
  foreach(folder IN LISTS ARG_FOLDERS)
    _quillmate_asan_units(u ${folder} LIBS ${ARG_LIBS})
    list(APPEND units ${u})
  endforeach()
  if(NOT tests OR NOT units)
    return()
  endif()
  set(target test_${name}_asan)
  # The tests themselves are the plain program's objects when the folder shares them: what the twin
  # checks is the instrumented units under them.
  set(shared test_${name}_objects)
  if(TARGET ${shared})
    add_executable(${target} $<TARGET_OBJECTS:${shared}>)
  else()
    add_executable(${target} ${tests})
    _quillmate_moc(${target} UNITS ${tests})
  endif()
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE test_main_gui)
  else()
    target_link_libraries(${target} PRIVATE test_main_core)
  endif()
  target_link_libraries(${target} PRIVATE ${units} ${ARG_LIBS} GTest::gtest GTest::gmock)
  file(RELATIVE_PATH data ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/data)
  target_compile_definitions(${target} PRIVATE QUILLMATE_TEST_DATA="${data}")
  target_link_options(${target} PRIVATE -fsanitize=address)
  if(NOT TARGET ${shared})
    target_compile_options(${target} PRIVATE ${QUILLMATE_TEST_FLAGS})
    set(gui)
    if(ARG_GUI)
      set(gui GUI)
    endif()
    _quillmate_tests_pch(${target} ASAN ${gui})
    _quillmate_test_unity(${target})
  endif()
  quillmate_discover_suites(${target} DISCOVERY_TIMEOUT 120 TEST_PREFIX "${name}_asan."
                            PROPERTIES ${QUILLMATE_CPU_TEST} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quillmate_fuzz(<name> SOURCE <entry.cpp> [FOLDERS <source folders>] [UNITS <units>] LIBS <targets>)
# A libFuzzer program over the units of FOLDERS (or the single UNITS, paths from the source root, whose
# folder's other units then come from its library's own lower libraries), compiled again with the fuzzer and the address and
# undefined-behaviour checks, and linked with the lower libraries LIBS. It is built only with
# -DQUILLMATE_FUZZ=ON and clang (`make fuzz` configures build-fuzz so, builds every such program and
# runs each for a given time):
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLMATE_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_<name> && build-fuzz/.../fuzz_<name> -max_total_time=60
# Its regression inputs are the files of the folder <name> beside the entry: they seed the fuzzer,
# and the ordinary test run replays them through the same entry, linked with the folders' own
# libraries (the test "fuzz_replay.<name>"), so that no clang is needed there.
option(QUILLMATE_FUZZ "Build the fuzz targets (clang only)" OFF)

# Links what a folder's library links. A package target that the folder found for itself is not seen
# from here: it is found again (Qt modules, OpenSSL), or taken from the pkg-config results, which
# every folder sees.
function(_quillmate_fuzz_link target)
  foreach(item IN LISTS ARGN)
    if(TARGET ${item} OR NOT item MATCHES "^([A-Za-z0-9_]+)::(.+)$")
      target_link_libraries(${target} PRIVATE ${item})
    elseif(CMAKE_MATCH_1 STREQUAL "Qt6")
      find_package(Qt6 REQUIRED COMPONENTS ${CMAKE_MATCH_2})
      target_link_libraries(${target} PRIVATE ${item})
    elseif(CMAKE_MATCH_1 STREQUAL "OpenSSL")
      find_package(OpenSSL REQUIRED)
      target_link_libraries(${target} PRIVATE ${item})
    elseif(CMAKE_MATCH_1 STREQUAL "PkgConfig")
      set(prefix ${CMAKE_MATCH_2})
      target_include_directories(${target} PRIVATE ${${prefix}_INCLUDE_DIRS})
      target_compile_options(${target} PRIVATE ${${prefix}_CFLAGS_OTHER})
      target_link_libraries(${target} PRIVATE ${${prefix}_LDFLAGS})
    else()
      message(FATAL_ERROR "${target}: cannot link ${item}")
    endif()
  endforeach()
endfunction()

function(quillmate_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "FOLDERS;UNITS;LIBS" ${ARGN})
  get_filename_component(entry ${ARG_SOURCE} ABSOLUTE)
  get_filename_component(entry_dir ${entry} DIRECTORY)
  set(inputs ${entry_dir}/${name})
  set(unit_folders)
  foreach(unit IN LISTS ARG_UNITS)
    get_filename_component(folder ${unit} DIRECTORY)
    list(APPEND unit_folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES unit_folders)
  set(folder_libs)
  foreach(folder IN LISTS ARG_FOLDERS unit_folders)
    get_property(lib GLOBAL PROPERTY quillmate_folder_target_${folder})
    if(lib)
      list(APPEND folder_libs ${lib})
    endif()
  endforeach()
  if(NOT QUILLMATE_FUZZ)
    if(NOT EXISTS ${inputs})
      return()
    endif()
    set(target fuzz_${name}_replay)
    add_executable(${target} ${entry} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
    target_compile_options(${target} PRIVATE ${QUILLMATE_TEST_FLAGS})
    target_link_libraries(${target} PRIVATE ${folder_libs} ${ARG_LIBS} Qt6::Core)
    add_test(NAME fuzz_replay.${name} COMMAND ${target} ${inputs})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ${QUILLMATE_CPU_TEST} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  _quillmate_folder_sources(units ${ARG_FOLDERS})
  foreach(unit IN LISTS ARG_UNITS)
    list(APPEND units ${PROJECT_SOURCE_DIR}/${unit})
  endforeach()
  set(target fuzz_${name})
  add_executable(${target} ${entry} ${units})
  _quillmate_rcc(${target} ${units})
  _quillmate_moc_units(${target} ${entry} ${units})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  # The units compile as in their own library: its include paths, definitions and libraries, the
  # settings their folder gives single units, and its precompiled Qt headers, on which some rely.
  set(qt_modules)
  foreach(lib IN LISTS folder_libs)
    foreach(property IN ITEMS INCLUDE_DIRECTORIES COMPILE_DEFINITIONS)
      get_target_property(values ${lib} ${property})
      if(values)
        set_property(TARGET ${target} APPEND PROPERTY ${property} ${values})
      endif()
    endforeach()
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(links)
      # The folders compiled here are not linked again.
      list(REMOVE_ITEM links ${folder_libs})
      _quillmate_fuzz_link(${target} ${links})
    endif()
  endforeach()
  foreach(folder IN LISTS ARG_FOLDERS unit_folders)
    get_property(qt GLOBAL PROPERTY quillmate_folder_qt_${folder})
    list(APPEND qt_modules ${qt})
  endforeach()
  foreach(unit IN LISTS units)
    get_filename_component(unit_dir ${unit} DIRECTORY)
    foreach(property IN ITEMS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES COMPILE_OPTIONS)
      get_source_file_property(values ${unit} DIRECTORY ${unit_dir} ${property})
      if(values)
        set_property(SOURCE ${unit} APPEND PROPERTY ${property} ${values})
      endif()
    endforeach()
    # A unit its folder compiles without the precompiled header (another language level, say) does
    # so here too.
    get_source_file_property(skip_pch ${unit} DIRECTORY ${unit_dir} SKIP_PRECOMPILE_HEADERS)
    if(skip_pch)
      set_property(SOURCE ${unit} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  set(headers <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList> <vector> <memory>
              <functional>)
  if("Widgets" IN_LIST qt_modules)
    list(APPEND headers <QtWidgets/QWidget> <QtGui/QPainter>)
  elseif("Gui" IN_LIST qt_modules)
    list(APPEND headers <QtGui/QColor> <QtGui/QFont>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  # A header's meta-object code compiles with its unit, as in the library's batches: it may need the
  # whole type of a class its header only declares, which the unit includes.
  get_target_property(mocdir ${target} quillmate_moc_dir)
  foreach(unit IN LISTS units)
    if(unit MATCHES "\\.cpp$")
      get_filename_component(unit_name ${unit} NAME_WLE)
      string(REGEX REPLACE "\\.cpp$" ".h" header ${unit})
      set_property(SOURCE ${unit} PROPERTY UNITY_GROUP ${unit_name})
      if(EXISTS ${header})
        set_property(SOURCE ${mocdir}/moc_${unit_name}.cpp PROPERTY UNITY_GROUP ${unit_name})
      endif()
    endif()
  endforeach()
  set_property(SOURCE ${entry} PROPERTY UNITY_GROUP fuzz_entry)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  _quillmate_fuzz_link(${target} ${ARG_LIBS})
  # What `make fuzz` runs: the program and its regression inputs.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${name} CONTENT "$<TARGET_FILE:${target}>\n${inputs}\n")
  set_property(GLOBAL APPEND PROPERTY quillmate_fuzz_targets ${target})
endfunction()
