# Precompiled Qt headers for the tests: QtCore, QtGui and QtWidgets are compiled once, and every
# test reuses them (nwt_add_test) instead of parsing them again; a test includes Qt's whole modules
# and spends a third of its compile time there. (The libraries include single classes; there the
# gain was a tenth and is not taken.) The compiler takes a precompiled header only where every
# macro defined when it was made is defined alike, so it is made with Qt's include folders but
# without the modules' QT_..._LIB macros, which differ from test to test.
# A test's own code is compiled unoptimised (nwt_add_test), and so is the header it reuses: the
# code under test is the libraries', optimised as the program is, and a test spends its time in
# them and in waiting; optimising the tests' code took a third of their compile time.
set(NWT_TEST_COMPILE_OPTIONS -O0)
function(nwt_add_precompiled_qt_headers)
    nwt_add_qt_pch(nwt_qt_pch Qt6::Widgets <QtCore> <QtGui> <QtWidgets>)
    # With the undefined-behaviour checks every class of the precompiled header that a test's code
    # could meet is instrumented, and a test that does not link QtWidgets then misses their type
    # information at link time: in the sanitizer build such a test takes a header of QtCore alone.
    if(NWT_SANITIZE)
        nwt_add_qt_pch(nwt_qt_core_pch Qt6::Core <QtCore>)
    endif()
endfunction()

function(nwt_add_qt_pch NAME MODULE)
    add_library(${NAME} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    set_target_properties(${NAME} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(${NAME} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_include_directories(${NAME} SYSTEM PRIVATE $<TARGET_PROPERTY:${MODULE},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${NAME} PRIVATE ${NWT_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${NAME} PRIVATE ${ARGN})
endfunction()

# Whether the libraries, with all they link in turn, bring in QtWidgets; a library not defined yet
# counts as not.
function(nwt_links_widgets OUT)
    set(pending ${ARGN})
    set(seen)
    set(result OFF)
    while(pending)
        list(POP_FRONT pending item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        if(item STREQUAL "Qt6::Widgets")
            set(result ON)
            break()
        endif()
        if(TARGET "${item}")
            get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND pending ${links})
            endif()
        endif()
    endwhile()
    set(${OUT} ${result} PARENT_SCOPE)
endfunction()

# nwt_add_library(NAME [FOLDERS dir...] LIBS lib... [DEFINITIONS def...] [EXCLUDE file...])
# One static library per source folder, declared in that folder's own CMakeLists.txt. Sources are
# every .cpp/.h/.qrc/.ui in the folder, or in the FOLDERS given (relative to it, "." for the folder
# itself), so adding a class needs no CMake edit. LIBS is what the folder may use; DEFINITIONS are
# compile definitions of this library alone; EXCLUDE drops files (relative to the folder).
# The library's sources log under the category "nwt.<folder under src>" (common/trace.h).
function(nwt_add_library NAME)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS;DEFINITIONS;EXCLUDE" ${ARGN})
    if(NOT ARG_FOLDERS)
        set(ARG_FOLDERS .)
    endif()
    set(sources)
    foreach(folder ${ARG_FOLDERS})
        if(folder STREQUAL ".")
            set(dir ${CMAKE_CURRENT_SOURCE_DIR})
        else()
            set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
        endif()
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc ${dir}/*.ui)
        list(APPEND sources ${found})
    endforeach()
    foreach(file ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    add_library(${NAME} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${ARG_LIBS})
    if(ARG_DEFINITIONS)
        target_compile_definitions(${NAME} PRIVATE ${ARG_DEFINITIONS})
    endif()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" category "${folder}")
    nwt_log_category(${NAME} ${category})
endfunction()

# nwt_add_test(NAME SOURCES file... LIBS lib... [GUI] [XVFB] [KEYRING] [ROOT] [TIMEOUT s] [COST s])
# GUI tests run offscreen; XVFB tests need the real X server that the test wrapper starts; KEYRING
# tests run in a D-Bus session of their own with an unlocked secret store (both: the session inside
# the X server, where the accessibility bus shows a program's widgets). ROOT tests need root for
# their peers (a system user the private sshd or telnetd logs in by password): they carry the CTest
# label "root", and every other test passes for an unprivileged user. COST is about the seconds the
# test takes: CTest starts the costly tests first, so that a long one does not begin last and run
# alone at the end (after a first run CTest orders by the times it measured).
# nwt_log_category(TARGET folder): the target's own sources log under "nwt.<folder>".
function(nwt_log_category TARGET FOLDER)
    target_compile_definitions(${TARGET} PRIVATE NWT_LOG_CATEGORY="nwt.${FOLDER}")
endfunction()

# Every test runs through run-in-scratch.sh: HOME, the XDG folders and TMPDIR are fresh folders of
# its own for each run.
set(NWT_TEST_SCRATCH ${CMAKE_SOURCE_DIR}/tests/run-in-scratch.sh)
function(nwt_add_test NAME)
    cmake_parse_arguments(ARG "GUI;XVFB;KEYRING;ROOT" "TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
    add_executable(${NAME} ${ARG_SOURCES})
    target_link_libraries(${NAME} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_options(${NAME} PRIVATE ${NWT_TEST_COMPILE_OPTIONS})
    set(pch nwt_qt_pch)
    set(pch_module Qt6::Widgets)
    if(TARGET nwt_qt_core_pch)
        nwt_links_widgets(widgets ${ARG_LIBS})
        if(NOT widgets)
            set(pch nwt_qt_core_pch)
            set(pch_module Qt6::Core)
        endif()
    endif()
    if(TARGET ${pch})
        target_precompile_headers(${NAME} REUSE_FROM ${pch})
        # Where the compiler cannot take the precompiled header it reads the headers themselves.
        target_include_directories(${NAME} SYSTEM PRIVATE $<TARGET_PROPERTY:${pch_module},INTERFACE_INCLUDE_DIRECTORIES>)
        # A test includes its own .moc, so the file AUTOMOC compiles beside it is empty; only
        # loading the precompiled header (300 MB) for it took a second per test.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${NAME}_autogen/mocs_compilation.cpp
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    target_compile_definitions(${NAME} PRIVATE
        NWT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NWT_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set(command $<TARGET_FILE:${NAME}>)
    if(ARG_KEYRING)
        set(command ${CMAKE_SOURCE_DIR}/tests/run-with-keyring.sh ${command})
    endif()
    if(ARG_XVFB)
        set(command ${CMAKE_SOURCE_DIR}/tests/run-with-xvfb.sh ${command})
    endif()
    add_test(NAME ${NAME} COMMAND ${NWT_TEST_SCRATCH} ${command})
    set(env "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox")
    if(NOT ARG_XVFB)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "${env}")
    if(ARG_ROOT)
        set_tests_properties(${NAME} PROPERTIES LABELS root)
    endif()
    if(ARG_TIMEOUT)
        set_tests_properties(${NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    else()
        set_tests_properties(${NAME} PROPERTIES TIMEOUT 300)
    endif()
    if(ARG_COST)
        set_tests_properties(${NAME} PROPERTIES COST ${ARG_COST})
    endif()
endfunction()
