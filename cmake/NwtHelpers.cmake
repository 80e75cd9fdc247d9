# nwt_add_library(NAME FOLDERS dir... LIBS lib...)
# Sources are every .cpp/.h in the folders, so adding a class needs no CMake edit. Each folder's
# sources log under the category "nwt.<folder>" (common/trace.h).
function(nwt_add_library NAME)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
    set(sources)
    foreach(folder ${ARG_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
             ${CMAKE_SOURCE_DIR}/src/${folder}/*.qrc ${CMAKE_SOURCE_DIR}/src/${folder}/*.ui)
        string(REGEX REPLACE "/.*" "" category ${folder})
        set_property(SOURCE ${found} APPEND PROPERTY COMPILE_DEFINITIONS NWT_LOG_CATEGORY="nwt.${category}")
        list(APPEND sources ${found})
    endforeach()
    add_library(${NAME} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${ARG_LIBS})
endfunction()

# nwt_add_test(NAME SOURCES file... LIBS lib... [GUI] [XVFB] [KEYRING] [TIMEOUT s])
# GUI tests run offscreen; XVFB tests need the real X server that the test wrapper starts; KEYRING
# tests run in a D-Bus session of their own with an unlocked secret store.
# nwt_log_category(TARGET folder): the target's own sources log under "nwt.<folder>".
function(nwt_log_category TARGET FOLDER)
    target_compile_definitions(${TARGET} PRIVATE NWT_LOG_CATEGORY="nwt.${FOLDER}")
endfunction()

function(nwt_add_test NAME)
    cmake_parse_arguments(ARG "GUI;XVFB;KEYRING" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${NAME} ${ARG_SOURCES})
    target_link_libraries(${NAME} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${NAME} PRIVATE
        NWT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NWT_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(ARG_XVFB)
        add_test(NAME ${NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/run-with-xvfb.sh $<TARGET_FILE:${NAME}>)
    elseif(ARG_KEYRING)
        add_test(NAME ${NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/run-with-keyring.sh $<TARGET_FILE:${NAME}>)
    else()
        add_test(NAME ${NAME} COMMAND ${NAME})
    endif()
    set(env "HOME=${CMAKE_BINARY_DIR}/testhome/${NAME}" "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testhome/${NAME}/data"
            "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox")
    if(NOT ARG_XVFB)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "${env}")
    if(ARG_TIMEOUT)
        set_tests_properties(${NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    else()
        set_tests_properties(${NAME} PROPERTIES TIMEOUT 300)
    endif()
endfunction()
