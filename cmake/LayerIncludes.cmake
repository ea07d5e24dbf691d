# colvexa_layer_includes(target VISIBILITY folder...): the target sees the project's headers
# through a folder of its own that holds only the named top-level folders, so an include of
# another layer ("platform/..." from core/, "ui/..." from platform/) fails to build. Where
# links cannot be made (a Windows host) the whole tree is seen instead.
function(colvexa_layer_includes target visibility)
    if(CMAKE_HOST_WIN32)
        target_include_directories(${target} ${visibility} ${PROJECT_SOURCE_DIR})
        return()
    endif()
    set(root ${PROJECT_BINARY_DIR}/layer_includes/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${visibility} ${root})
endfunction()
