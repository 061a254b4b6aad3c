# "check_batches": for every batched target of several sources, reads all its batches as one
# unit (scripts/check-batches), so that two sources defining the same file-local name fail the
# test command whatever the batches, naming the name and both files. A target is read again
# only when one of its objects is rebuilt.
# "check_alone": compiles each source of such a target of the floors on its own, for syntax
# only (scripts/check-batches --alone), so that a source which leans on an include only a
# neighbour in its batch brings fails here, naming the file, rather than in a build of one
# source per unit. From scratch it costs about the batched build, since each source reads its
# headers alone; afterwards a source is read again only when it or a header it reads changes.
# The test programs are left to the batched build: each of their sources reads the test
# framework's headers, which cost as much again as all the floors' sources on their own.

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

# Compiles each of the sources of TARGET (defined in FOLDER) on its own, as check_alone_TARGET.
function(hm_check_alone target folder sources)
    set(aloneStamps)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
        set(stamp ${CMAKE_BINARY_DIR}/check-batches/alone/${target}/${name}.checked)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-batches --alone ${CMAKE_BINARY_DIR} ${target} ${source} ${stamp}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${source} ${PROJECT_SOURCE_DIR}/scripts/check-batches
            DEPFILE ${stamp}.d
            COMMENT "Compiling ${name} on its own"
            VERBATIM)
        list(APPEND aloneStamps ${stamp})
    endforeach()
    # After the target's objects, whose precompiled header and moc output each source reads,
    # without reading every source again whenever one object is rebuilt.
    add_custom_target(check_alone_${target} DEPENDS ${aloneStamps})
    add_dependencies(check_alone_${target} ${target})
    set(hm_alone_targets ${hm_alone_targets} check_alone_${target} PARENT_SCOPE)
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
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${folder})
    if(NOT place MATCHES "^tests(/|$)")
        hm_check_alone(${target} ${folder} "${sources}")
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
add_custom_target(check_alone)
add_dependencies(check_alone ${hm_alone_targets})
