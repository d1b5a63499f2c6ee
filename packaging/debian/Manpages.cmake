# Manual pages generated from each program's --help and --version, with the extra sections of
# man/<program>.h2m, compressed as Debian wants them. Without help2man the build skips them
# (scripts/package installs it and insists on them).
if(NOT ARDEL_MANPAGES)
    message(STATUS "help2man not found: no manual pages")
    return()
endif()
if(NOT HELP2MAN)
    message(FATAL_ERROR "ARDEL_MANPAGES is on but help2man is not installed")
endif()

set(ardel33-update_summary "firmware updater window for ARDEL33 data loggers")
set(ardel33-cli_summary "update the firmware of an ARDEL33 data logger from the command line")
set(ardel33-sim_summary "simulated ARDEL33 data logger on a pseudo-terminal")

set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${man_dir})
set(man_pages)
foreach(program ${ARDEL_PROGRAMS})
    set(include_file ${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.h2m)
    set(page ${man_dir}/${program}.1)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${HELP2MAN} --no-info --section=1 "--name=${${program}_summary}" --include=${include_file}
                --output=${page} $<TARGET_FILE:${program}>
        # help2man appends the lines after the first of --version to the last section of --help;
        # the firmware the updaters carry gets a section of its own.
        COMMAND sed -i "0,/^Firmware carried: /s//.SH FIRMWARE\\n&/" ${page}
        COMMAND gzip -9nf ${page}
        DEPENDS ${program} ${include_file}
        COMMENT "Manual page ${program}(1)"
        VERBATIM)
    list(APPEND man_pages ${page}.gz)
endforeach()
add_custom_target(manpages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
