# The sample text files lie in "Samples" beside the executable in the build tree (installed, they lie in the
# data folder; see Install.cmake), so "Load Sample/Example Files" works from either. Each file is copied again
# whenever it changes.
file(GLOB QUARROW_SAMPLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/Samples/*)
set(QUARROW_SAMPLE_COPIES)
foreach(sample IN LISTS QUARROW_SAMPLE_FILES)
    get_filename_component(sample_name ${sample} NAME)
    set(sample_copy ${PROJECT_BINARY_DIR}/Samples/${sample_name})
    add_custom_command(OUTPUT ${sample_copy}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sample} ${sample_copy}
                       DEPENDS ${sample}
                       COMMENT "Copying sample file ${sample_name}")
    list(APPEND QUARROW_SAMPLE_COPIES ${sample_copy})
endforeach()
add_custom_target(quarrow_samples ALL DEPENDS ${QUARROW_SAMPLE_COPIES})
add_dependencies(quarrow quarrow_samples)

# The guide the general help offers to open lies beside the executable too (installed, in the data folder).
set(QUARROW_GUIDE_COPY ${PROJECT_BINARY_DIR}/README.md)
add_custom_command(OUTPUT ${QUARROW_GUIDE_COPY}
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/README.md ${QUARROW_GUIDE_COPY}
                   DEPENDS ${PROJECT_SOURCE_DIR}/README.md
                   COMMENT "Copying the guide")
add_custom_target(quarrow_guide ALL DEPENDS ${QUARROW_GUIDE_COPY})
add_dependencies(quarrow quarrow_guide)
