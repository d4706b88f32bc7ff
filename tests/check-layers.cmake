# Fails when test code includes a header from above its layer: a support file
# may include the engine's folders of its own layer and below and the support
# of those layers; a test folder, the same for the layer its program links.
# The data generator's writers (tools/) use no engine and are allowed
# everywhere. Every support file must belong to a layer.
# Run as: cmake -DKV_SOURCE_DIR=<source folder> -P check-layers.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(tests ${KV_SOURCE_DIR}/tests)

# The layers up to and including each one, and the layer of each support name.
set(allowed tools)
foreach(layer ${kv_layers})
    list(APPEND allowed ${layer})
    set(allowed_${layer} ${allowed})
    foreach(name ${kv_support_${layer}})
        set(layer_of_${name} ${layer})
    endforeach()
endforeach()

set(violations "")
# Checks the includes of one file against the layer it may reach.
function(check_file source layer)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/([^\".]+).*$" "\\1;\\2" parts "${line}")
        list(GET parts 0 folder)
        list(GET parts 1 name)
        set(reached ${folder})
        if(folder STREQUAL "support")
            set(reached "${layer_of_${name}}")
        endif()
        if(NOT reached IN_LIST allowed_${layer})
            file(RELATIVE_PATH shown ${tests} ${source})
            set(violations "${violations}  ${shown} (${layer}): ${line}\n" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

file(GLOB support_files ${tests}/support/*.h ${tests}/support/*.cpp)
foreach(source ${support_files})
    get_filename_component(name ${source} NAME_WE)
    if(name STREQUAL "TestMain")
        continue()
    endif()
    if(NOT layer_of_${name})
        string(APPEND violations "  support/${name}: in no layer of tests/layers.cmake\n")
        continue()
    endif()
    check_file(${source} ${layer_of_${name}})
endforeach()

foreach(folder platform core collision render csg game tools)
    file(GLOB sources ${tests}/${folder}/*.cpp ${tests}/${folder}/*.h)
    foreach(source ${sources})
        check_file(${source} ${kv_test_layer_${folder}})
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Test code that includes above its layer:\n${violations}")
endif()
message(STATUS "Every test includes its own layer and below")
