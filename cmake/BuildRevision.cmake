# Writes OUTPUT (a header defining NWT_BUILD_REVISION) with the revision of the checkout in SOURCE_DIR,
# "unknown" outside a git checkout. Runs at every build; the file changes only with the revision, so
# nothing is rebuilt for an unchanged one.
find_package(Git QUIET)
set(revision "unknown")
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
                    OUTPUT_VARIABLE described RESULT_VARIABLE result ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0 AND described)
        set(revision "${described}")
    endif()
endif()
set(content "#pragma once\n#define NWT_BUILD_REVISION \"${revision}\"\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${content}")
    file(WRITE ${OUTPUT} "${content}")
endif()
