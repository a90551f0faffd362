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
# Installs for the user who runs it, without administrator rights: by default in Programs of the
# user's own local application data folder, wherever the system keeps it (Windows XP: "Local
# Settings\Application Data"; later: "AppData\Local"). The template asks for administrator
# rights; a later attribute wins in NSIS. The installer has the width of the program it installs:
# the 64-bit one runs where only 64-bit Wine is, the 32-bit one on 32-bit Windows.
# CPack writes the defines into its configuration unescaped: NSIS's single quotes, not double.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_sw_nsis_target x86-unicode)
else()
  set(_sw_nsis_target amd64-unicode)
endif()
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_DEFINES "RequestExecutionLevel user\nTarget ${_sw_nsis_target}
!include '${CMAKE_CURRENT_LIST_DIR}/scrubwarden.nsh'")

# The licence page shows what the program does, then the GPL.
set(_license ${CMAKE_BINARY_DIR}/packaging/licence-page.txt)
file(READ ${CMAKE_CURRENT_LIST_DIR}/notice.txt _notice)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _gpl)
file(WRITE ${_license} "${_notice}\n${_gpl}")
set(CPACK_RESOURCE_FILE_LICENSE ${_license})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/notice.txt ${PROJECT_SOURCE_DIR}/LICENSE)

# The GPL goes with the program (it asks to), and a readme: beside scrubwarden.exe in the zip and
# in the installed folder, with Windows' line ends, so that Notepad shows them as they are.
set(_gpl_txt ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt)
set(_readme_txt ${CMAKE_BINARY_DIR}/packaging/README.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${_readme_txt}.lf @ONLY)
file(READ ${_readme_txt}.lf _readme)
string(REPLACE "\n" "\r\n" _readme "${_notice}\n${_readme}")
file(WRITE ${_readme_txt} "${_readme}")
string(REPLACE "\n" "\r\n" _gpl "${_gpl}")
file(WRITE ${_gpl_txt} "${_gpl}")
install(FILES ${_readme_txt} ${_gpl_txt} DESTINATION .)

# CPack's NSIS template, changed where it does not install for the user who runs it: its start
# switches an administrator (any user under Wine) to all users, so the Start-menu entry and the
# uninstall entry would go to the machine while the program stays in one profile; for any other
# user it puts the program in Documents. The Add/Remove entry gets the folder and the size. The
# uninstaller also removes the folders above the program's and the vendor's key that the
# installer made, when they are left empty, and its own copy in the temporary folder
# (scrubwarden.nsh). Each change replaces whole lines, one instruction for one, so the template's
# relative jumps still land where they did; a template without one of these lines stops the
# build.
set(_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
if(NOT EXISTS ${_template})
  message(FATAL_ERROR "No NSIS template at ${_template}: the installer cannot be made")
endif()
file(READ ${_template} _nsis)
function(_sw_nsis_change old new)
  string(FIND "${_nsis}" "${old}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no line '${old}'")
  endif()
  string(REPLACE "${old}" "${new}" _nsis "${_nsis}")
  set(_nsis "${_nsis}" PARENT_SCOPE)
endfunction()
_sw_nsis_change([=[SetShellVarContext all]=] [=[SetShellVarContext current]=])
_sw_nsis_change([=[
  Push "NoRepair"
  Push "1"
  Call ConditionalAddToRegistry
]=] [=[
  Push "NoRepair"
  Push "1"
  Call ConditionalAddToRegistry
  !insertmacro SwAddRemoveDetails "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]=])
_sw_nsis_change([=[StrCpy $INSTDIR "$DOCUMENTS\@CPACK_PACKAGE_INSTALL_DIRECTORY@"]=]
  [=[StrCpy $INSTDIR "@CPACK_NSIS_INSTALL_ROOT@\@CPACK_PACKAGE_INSTALL_DIRECTORY@"]=])
_sw_nsis_change(
  [=[ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "UninstallString"]=]
  [=[ReadRegStr $0 HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "UninstallString"]=])
_sw_nsis_change([=[
  SetOutPath "$INSTDIR"
  @CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS@]=] [=[
  !insertmacro SwNoteCreatedFolders "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  SetOutPath "$INSTDIR"
  @CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS@]=])
_sw_nsis_change([=[
@CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS@
]=] [=[
  !insertmacro SwReadCreatedFolders "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "$INSTDIR\@CPACK_NSIS_UNINSTALL_NAME@.exe"
@CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS@
]=])
_sw_nsis_change([=[
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]=] [=[
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  !insertmacro SwRemoveCreatedFolders "Software\@CPACK_PACKAGE_VENDOR@"
  !insertmacro SwRemoveOwnCopy
]=])
file(WRITE ${CMAKE_BINARY_DIR}/packaging/nsis/NSIS.template.in "${_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/packaging/nsis)
include(CPack)
