# "check_batches": for every batched target of several sources, reads all its batches as one
# unit (scripts/check-batches), so that two sources defining the same file-local name fail the
# test command whatever the batches, naming the name and both files. A target is read again
# only when one of its objects is rebuilt.

# Every target defined in DIR and the folders below it.
function(hm_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        hm_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

hm_targets_below(${PROJECT_SOURCE_DIR} hm_all_targets)
set(hm_batch_stamps)
foreach(target IN LISTS hm_all_targets)
    get_target_property(type ${target} TYPE)
    get_target_property(batched ${target} UNITY_BUILD)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(NOT batched OR count LESS 2 OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
    endif()
    set(stamp ${CMAKE_BINARY_DIR}/check-batches/${target}.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-batches ${CMAKE_BINARY_DIR} ${target}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS $<TARGET_OBJECTS:${target}> ${PROJECT_SOURCE_DIR}/scripts/check-batches
        COMMENT "Reading the batches of ${target} as one unit"
        VERBATIM)
    list(APPEND hm_batch_stamps ${stamp})
endforeach()
add_custom_target(check_batches DEPENDS ${hm_batch_stamps})
