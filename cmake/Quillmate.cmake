# One static library per source folder and one GoogleTest executable per test folder.
# Sources are picked up by glob so that adding a unit needs no edit here.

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
set(QUILLMATE_UNITY_COST 200000 CACHE STRING "Cost of a batch of a unity build, in bytes of source")
set(QUILLMATE_UNITY_UNIT_COST 6000 CACHE STRING "The share of a unit's own includes in its cost, in bytes")

function(_quillmate_unity target)
  if(NOT QUILLMATE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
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
set(QUILLMATE_TEST_FLAGS -Og -g1)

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
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF)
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
    target_link_libraries(${target} PUBLIC ${qt_targets} ${ARG_LIBS})
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    _quillmate_library_pch(${target} QT ${ARG_QT})
    _quillmate_unity(${target})
    # The Qt modules of the folder, for the precompiled header of its sanitizer build.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY quillmate_folder_qt_${folder} ${ARG_QT})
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
# only compute. `make test` runs twice as many tests as jobs, from two pools of slots that the
# resource file the Makefile writes into the build folder gives: "displays", as many display
# tests as jobs, as before; and "cpus", as many computing tests as jobs, whose test main lowers
# their priority when ctest gives them a slot of that pool (tests/support/TestSupport.h), so that
# a display test is never kept waiting by them. The display tests start first (COST), so that the
# computing tests fill the time they wait. Without the resource file (a plain `ctest -j N`) the
# pools are ignored and N tests of either kind run at the usual priority.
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
  target_compile_definitions(${compiled} PRIVATE QUILLMATE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                 QUILLMATE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data" QT_NO_KEYWORDS)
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
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock} ${QUILLMATE_DISPLAY_TEST})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock} ${QUILLMATE_CPU_TEST})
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
  endif()
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE test_main_gui)
  else()
    target_link_libraries(${target} PRIVATE test_main_core)
  endif()
  target_link_libraries(${target} PRIVATE ${units} ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE QUILLMATE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               QUILLMATE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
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
  gtest_discover_tests(
    ${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_PREFIX "asan."
    PROPERTIES ${QUILLMATE_CPU_TEST} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quillmate_fuzz(<name> SOURCE <entry.cpp> FOLDERS <source folders> LIBS <targets>)
# A libFuzzer program, built only with -DQUILLMATE_FUZZ=ON and clang:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLMATE_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_<name> && build-fuzz/.../fuzz_<name> -max_total_time=60
option(QUILLMATE_FUZZ "Build the fuzz targets (clang only)" OFF)
function(quillmate_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "FOLDERS;LIBS" ${ARGN})
  if(NOT QUILLMATE_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  _quillmate_folder_sources(units ${ARG_FOLDERS})
  add_executable(fuzz_${name} ${ARG_SOURCE} ${units})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(fuzz_${name} PRIVATE QT_NO_KEYWORDS)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
endfunction()
