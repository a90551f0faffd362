# The Windows packages of scrubwarden.exe: an NSIS installer (CPack's NSIS generator, Debian's
# nsis package) and a zip of the portable program.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Scrubwarden)
set(CPACK_PACKAGE_VENDOR "Scrubwarden developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Removes the browsing traces of Internet Explorer and Netscape")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Scrubwarden)
set(CPACK_PACKAGE_FILE_NAME ${SCRUBWARDEN_WIN_PACKAGE_NAME})
set(CPACK_STRIP_FILES ON)
# The zip holds the program alone, at its top.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# A Start-menu entry for the program, and the uninstaller (Add/Remove Programs too).
set(CPACK_PACKAGE_EXECUTABLES scrubwarden Scrubwarden)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME "Scrubwarden ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Scrubwarden ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME scrubwarden.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${SCRUBWARDEN_WEB_PAGE})
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/view_win32/res/scrubwarden.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/src/view_win32/res/scrubwarden.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Installs for the user who runs it, without administrator rights: the user's own program folder
# by default. The template asks for administrator rights; a later attribute wins in NSIS. Its
# start switches an administrator's install to all users (Start menu, uninstall entry), which
# would turn $LOCALAPPDATA into the machine's; the profile's folder stays the user's. The
# installer is a 64-bit program like the one it installs (and runs where only 64-bit Wine is).
set(CPACK_NSIS_INSTALL_ROOT "$PROFILE\\\\AppData\\\\Local\\\\Programs")
set(CPACK_NSIS_DEFINES "RequestExecutionLevel user\nTarget amd64-unicode")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/packaging/windows/notice.txt)
include(CPack)
