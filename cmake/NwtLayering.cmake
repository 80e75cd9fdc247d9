# The libraries' layers, enforced at configure time. Each library (and each program or module
# built from src/) has one entry, nwt_library_layer(), with its layer, the folders under src/ its
# sources come from and the targets it may link (libraries of ours, Qt modules, external
# libraries). nwt_check_library_layers() runs once every target exists and fails the configure
# where
# - a target links something its entry does not name (PUBLIC, PRIVATE or INTERFACE alike);
# - an entry allows a library of a higher layer, or of its own layer but declared after it (inside
#   a layer the order of the entries is the order of use, so no two libraries can use each other);
# - a target built below one of the checked folders has no entry, or an entry has no target;
# - a library compiles a source outside its entry's folders (the include check maps files to
#   libraries by those folders).
# Linker flags ("-Wl,--whole-archive") are not libraries and pass; "-lname" must be allowed as
# written. Objects a target makes of its own resources (qt_add_resources: <target>_resources_<n>)
# are the target's own.

# nwt_library_layer(NAME LAYER n [FOLDERS folder...] [FILES file...] [USES target...])
# FOLDERS and FILES are relative to src/: a folder holds the sources of one library (its
# subfolders are folders of their own); FILES names single files of a folder another entry holds
# (a program's main.cpp beside its library).
function(nwt_library_layer NAME)
    cmake_parse_arguments(ARG "" "LAYER" "FOLDERS;FILES;USES" ${ARGN})
    if(NOT ARG_LAYER MATCHES "^[0-9]+$" OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "nwt_library_layer(${NAME}): give LAYER <number>, FOLDERS, FILES and USES only")
    endif()
    get_property(declared GLOBAL PROPERTY NWT_LAYERED_TARGETS)
    if(NAME IN_LIST declared)
        message(FATAL_ERROR "nwt_library_layer(${NAME}): the library has an entry already")
    endif()
    set_property(GLOBAL APPEND PROPERTY NWT_LAYERED_TARGETS ${NAME})
    set_property(GLOBAL PROPERTY NWT_LAYER_OF_${NAME} ${ARG_LAYER})
    set_property(GLOBAL PROPERTY NWT_USES_OF_${NAME} ${ARG_USES})
    set_property(GLOBAL PROPERTY NWT_FOLDERS_OF_${NAME} ${ARG_FOLDERS})
    set_property(GLOBAL PROPERTY NWT_FILES_OF_${NAME} ${ARG_FILES})
endfunction()

# nwt_known_include(FROM folder TO file BECAUSE text): an include the layering forbids that is
# known and waits for its move; the include check reports it and fails on every other.
# The build itself has nothing to check here.
function(nwt_known_include)
endfunction()

# The targets a link item names, in OUT; an item that is neither a target, a flag nor a generator
# expression of a known form is returned as it is, so it must be allowed as written.
function(_nwt_link_item_targets ITEM OUT)
    if(ITEM MATCHES "^-" AND NOT ITEM MATCHES "^-l")
        set(${OUT} "" PARENT_SCOPE)
        return()
    endif()
    if(NOT ITEM MATCHES "\\$<")
        set(${OUT} "${ITEM}" PARENT_SCOPE)
        return()
    endif()
    # $<LINK_ONLY:x> (a static library's private links), $<TARGET_FILE:x> (a whole archive),
    # $<TARGET_OBJECTS:$<TARGET_NAME:x>> (resources Qt compiles into objects).
    string(REGEX MATCHALL "\\$<(LINK_ONLY|TARGET_FILE|TARGET_LINKER_FILE|TARGET_OBJECTS|TARGET_NAME):[^$<>]+>"
           parts "${ITEM}")
    set(targets)
    foreach(part ${parts})
        string(REGEX REPLACE "^\\$<[A-Z_]+:([^>]+)>$" "\\1" target "${part}")
        list(APPEND targets ${target})
    endforeach()
    if(NOT targets)
        set(targets "${ITEM}")
    endif()
    set(${OUT} "${targets}" PARENT_SCOPE)
endfunction()

# The targets built in DIR and the folders below it, in OUT.
function(_nwt_targets_below DIR OUT)
    get_property(targets DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        _nwt_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${OUT} "${targets}" PARENT_SCOPE)
endfunction()

# nwt_check_library_layers(SOURCE_ROOT dir DIRECTORIES dir... ENTRIES text): SOURCE_ROOT is the
# folder that FOLDERS and FILES are relative to; every linking target below DIRECTORIES needs an
# entry; ENTRIES says where the entries are written, for the message.
function(nwt_check_library_layers)
    cmake_parse_arguments(ARG "" "SOURCE_ROOT;ENTRIES" "DIRECTORIES" ${ARGN})
    get_property(entries GLOBAL PROPERTY NWT_LAYERED_TARGETS)
    set(problems)
    set(index 0)
    foreach(library ${entries})
        get_property(layer GLOBAL PROPERTY NWT_LAYER_OF_${library})
        get_property(uses GLOBAL PROPERTY NWT_USES_OF_${library})
        foreach(use ${uses})
            list(FIND entries ${use} at)
            if(at LESS 0)
                continue()
            endif()
            get_property(use_layer GLOBAL PROPERTY NWT_LAYER_OF_${use})
            if(use_layer GREATER layer)
                list(APPEND problems "${library} (layer ${layer}) may not use ${use}: it is of layer ${use_layer}, above")
            elseif(NOT at LESS index)
                list(APPEND problems "${library} (layer ${layer}) may not use ${use}: inside a layer a library uses only those whose entry comes before its own")
            endif()
        endforeach()
        math(EXPR index "${index} + 1")

        if(NOT TARGET ${library})
            list(APPEND problems "${library} has an entry but no target builds it")
            continue()
        endif()
        get_target_property(type ${library} TYPE)
        set(linked)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(own ${library} LINK_LIBRARIES)
            if(own)
                list(APPEND linked ${own})
            endif()
        endif()
        get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND linked ${interface})
        endif()
        set(refused)
        foreach(item ${linked})
            _nwt_link_item_targets("${item}" targets)
            foreach(target ${targets})
                if(target STREQUAL library OR target IN_LIST uses OR target IN_LIST refused
                   OR target MATCHES "^${library}_resources_[0-9]+$")
                    continue()
                endif()
                list(APPEND refused ${target})
            endforeach()
        endforeach()
        string(REPLACE ";" " " allowed "${uses}")
        foreach(target ${refused})
            set(what "")
            if(target IN_LIST entries)
                get_property(target_layer GLOBAL PROPERTY NWT_LAYER_OF_${target})
                set(what " (layer ${target_layer})")
            endif()
            list(APPEND problems "${library} (layer ${layer}) links ${target}${what}, which its entry does not allow (it may link: ${allowed})")
        endforeach()

        get_property(folders GLOBAL PROPERTY NWT_FOLDERS_OF_${library})
        get_property(files GLOBAL PROPERTY NWT_FILES_OF_${library})
        if(NOT folders AND NOT files)
            continue()
        endif()
        get_target_property(sources ${library} SOURCES)
        get_target_property(source_dir ${library} SOURCE_DIR)
        foreach(source ${sources})
            if(source MATCHES "\\$<")
                continue()
            endif()
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${source_dir}/${source}")
            endif()
            file(RELATIVE_PATH relative "${ARG_SOURCE_ROOT}" "${source}")
            if(relative MATCHES "^\\.\\./")
                continue()
            endif()
            get_filename_component(folder "${relative}" DIRECTORY)
            if(NOT relative IN_LIST files AND NOT folder IN_LIST folders)
                list(APPEND problems "${library} compiles ${relative}, which lies outside its entry's folders")
            endif()
        endforeach()
    endforeach()

    foreach(dir ${ARG_DIRECTORIES})
        _nwt_targets_below(${dir} targets)
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "UTILITY" OR target IN_LIST entries)
                continue()
            endif()
            set(own_resources FALSE)
            foreach(library ${entries})
                if(target MATCHES "^${library}_resources_[0-9]+$")
                    set(own_resources TRUE)
                endif()
            endforeach()
            if(NOT own_resources)
                list(APPEND problems "${target} is built but has no entry")
            endif()
        endforeach()
    endforeach()

    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "The libraries' layers are broken (entries: ${ARG_ENTRIES}):\n  ${text}\n"
                            "A target links only what its entry allows, and an entry only what lies below it. "
                            "A new dependency changes the entry and ARCHITECTURE.md's Libraries table together.\n")
    endif()
endfunction()
