# Fails when a source file includes a header from a library above its own.
# The libraries stack platform <- core <- collision <- render <- csg <- game;
# each folder may include its own headers and those of the folders below it.
# The data generator in tools/ builds without the engine, so apart from the
# viewer it includes only tools/ headers.
# Run as: cmake -DKV_SOURCE_DIR=<source folder> -P check-includes.cmake

set(allowed_platform platform)
set(allowed_core core platform)
set(allowed_collision collision core platform)
set(allowed_render render collision core platform)
set(allowed_csg csg render collision core platform)
set(allowed_game game csg render collision core platform)
set(allowed_tools tools)
set(engine_folders game csg render collision core platform)

set(violations "")
foreach(folder platform core collision render csg game tools)
    file(GLOB sources ${KV_SOURCE_DIR}/${folder}/*.h ${KV_SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        get_filename_component(file_name ${source} NAME)
        set(allowed ${allowed_${folder}})
        if(folder STREQUAL "tools" AND file_name MATCHES "^(DataViewer\\.(h|cpp)|ViewerMain\\.cpp)$")
            set(allowed tools ${engine_folders})
        endif()
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/.*$" "\\1" target "${line}")
            list(FIND allowed ${target} found)
            if(found EQUAL -1)
                string(APPEND violations "  ${folder}/${file_name}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that point up the library stack:\n${violations}")
endif()
message(STATUS "Every include points down the library stack")
