# NWT_SANITIZE=address builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# NWT_SANITIZE=thread with ThreadSanitizer. Such a build folder serves only the tests of the
# folders in NWT_SANITIZE_TEST_DIRS: `cmake --build DIR --target nwt_sanitizer_targets` builds them
# and `ctest -L sanitize` runs them (see `make sanitize-test`).
set(NWT_SANITIZE "" CACHE STRING "Sanitizer build: empty, address (with undefined) or thread")
set_property(CACHE NWT_SANITIZE PROPERTY STRINGS "" address thread)
set(NWT_SANITIZE_TEST_DIRS protocol ssh forms screen CACHE STRING "Test folders the sanitizer build runs")

if(NWT_SANITIZE STREQUAL "address")
    # Undefined behaviour ends the test instead of scrolling past in its output. Unoptimised code
    # gives reports true to the source, and with line tables only it compiles in a third of the
    # time of -O2 -g (a quarter less than -O1); the tests spend their time in Qt, not in our code.
    set(nwt_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(-O0 -g1)
elseif(NWT_SANITIZE STREQUAL "thread")
    set(nwt_sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT NWT_SANITIZE STREQUAL "")
    message(FATAL_ERROR "NWT_SANITIZE must be empty, address or thread, not \"${NWT_SANITIZE}\"")
endif()
if(nwt_sanitize_flags)
    add_compile_options(${nwt_sanitize_flags})
    add_link_options(${nwt_sanitize_flags})
endif()

# Called after the tests are added: labels the tests of the chosen folders "sanitize" and makes one
# target that builds them (and the demo runtime the SSH tests start on the server side).
function(nwt_sanitizer_tests)
    if(NWT_SANITIZE STREQUAL "" OR NOT NWT_BUILD_TESTS)
        return()
    endif()
    add_custom_target(nwt_sanitizer_targets)
    foreach(folder ${NWT_SANITIZE_TEST_DIRS})
        set(dir ${CMAKE_SOURCE_DIR}/tests/${folder})
        set_property(DIRECTORY ${dir} PROPERTY LABELS sanitize)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        if(targets)
            add_dependencies(nwt_sanitizer_targets ${targets})
        endif()
    endforeach()
    if(TARGET demo-runtime)
        add_dependencies(nwt_sanitizer_targets demo-runtime)
    endif()
endfunction()
