# The Windows installer (NSIS: the two programs, a Start-menu entry, an uninstaller) and a zip
# of the two programs. Made by cpack in the build tree, into package/.
install(TARGETS ardel33-update ardel33-cli RUNTIME DESTINATION bin)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "ardel33-update")
set(CPACK_PACKAGE_VENDOR "Tavenor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ARDEL33 Firmware Update")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "ardel33-update-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ARDEL33 Firmware Update")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES TRUE)  # the debug information stays in the build tree
# Start-menu entry: program name, then the text of the entry.
set(CPACK_PACKAGE_EXECUTABLES "ardel33-update;ARDEL33 Firmware Update")

# A 64-bit installer for the 64-bit programs: it runs where they run (a 64-bit-only Wine too).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "ARDEL33 Firmware Update")
set(CPACK_NSIS_PACKAGE_NAME "ARDEL33 Firmware Update")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\ardel33-update.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(EXISTS ${ARDEL_WINDOWS_ICON})
    set(CPACK_NSIS_MUI_ICON ${ARDEL_WINDOWS_ICON})
    set(CPACK_NSIS_MUI_UNIICON ${ARDEL_WINDOWS_ICON})
endif()

include(CPack)
