# colvexa_layer_includes(target VISIBILITY folder...): the target sees the tree's headers
# through a folder of its own that holds only the named folders (top-level ones, or one below,
# as ui/framework), so an include of another layer ("platform/..." from core/, "ui/..." from
# platform/, "ui/unit1.h" from ui/framework/) fails to build. Where links cannot be made (a
# Windows host) the whole tree is seen instead.
get_filename_component(colvexa_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(colvexa_layer_includes target visibility)
    if(CMAKE_HOST_WIN32)
        target_include_directories(${target} ${visibility} ${colvexa_source_root})
        return()
    endif()
    set(root ${CMAKE_BINARY_DIR}/layer_includes/${target})
    foreach(folder IN LISTS ARGN)
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${colvexa_source_root}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${visibility} ${root})
endfunction()
