# quarrow_library(<folder> USES <libraries>...) makes the static library of one source folder, named after
# it (src/lists -> quarrow_lists, src/lists/widgets -> quarrow_lists_widgets), from that folder's own files.
#
# Each library shows only its own headers: they are linked into a private include tree in the build folder,
# and a library sees another's headers only through the libraries it USES. So an include against the
# layering fails to build instead of compiling quietly.
function(quarrow_library folder)
    cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
    string(REPLACE "/" "_" name "quarrow_${folder}")
    set(source_folder ${PROJECT_SOURCE_DIR}/src/${folder})
    file(GLOB sources CONFIGURE_DEPENDS ${source_folder}/*.cpp ${source_folder}/*.h)
    file(GLOB headers CONFIGURE_DEPENDS ${source_folder}/*.h)

    set(include_root ${PROJECT_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${include_root})
    file(MAKE_DIRECTORY ${include_root}/${folder})
    foreach(header IN LISTS headers)
        get_filename_component(header_name ${header} NAME)
        file(CREATE_LINK ${header} ${include_root}/${folder}/${header_name} SYMBOLIC)
    endforeach()

    add_library(${name} STATIC ${sources} ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${include_root})
    target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE quarrow_warnings)
endfunction()
