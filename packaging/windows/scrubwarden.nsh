; Our additions to CPack's NSIS installer, inserted into its template by CPackWindows.cmake.
; KEY is the installation's own key, VENDOR_KEY the key above it.
!include LogicLib.nsh
!include FileFunc.nsh

; The licence is shown, not agreed to: the GPL asks for no acceptance to install or run.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Scrubwarden is free software under the GNU General Public License, version 3 or later.  Press Next to go on."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"

Var SwKey
Var SwFolder
Var SwAt
Var SwChar
Var SwBefore
Var SwCreated

; $SwFolder becomes the folder it is in: its text up to the last backslash, by the text alone
; (GetFullPathName gives nothing for a path that does not exist). A drive ("C:") stays itself.
!macro SwParentFolder
  StrLen $SwAt $SwFolder
  ${Do}
    IntOp $SwAt $SwAt - 1
    ${If} $SwAt <= 0
      ${Break}
    ${EndIf}
    StrCpy $SwChar $SwFolder 1 $SwAt
  ${LoopUntil} $SwChar == "\"
  ${If} $SwAt > 0
    StrCpy $SwFolder $SwFolder $SwAt
  ${EndIf}
!macroend

; Before the program's folder is made: counts the folders above it that do not exist yet, which
; this installation makes, so that its uninstaller removes them again when they are left empty.
; An earlier installation into the same folder may have made more; the larger count is kept.
!macro SwNoteCreatedFolders KEY
  StrCpy $SwKey "${KEY}"
  StrCpy $SwCreated 0
  StrCpy $SwFolder $INSTDIR
  ${Do}
    StrCpy $SwBefore $SwFolder
    !insertmacro SwParentFolder
    ${If} $SwFolder == $SwBefore
    ${OrIf} ${FileExists} "$SwFolder\*.*"
      ${Break}
    ${EndIf}
    IntOp $SwCreated $SwCreated + 1
  ${Loop}
  ClearErrors
  ReadRegDWORD $SwAt SHCTX $SwKey "CreatedFolders"
  ${IfNot} ${Errors}
  ${AndIf} $SwAt > $SwCreated
    StrCpy $SwCreated $SwAt
  ${EndIf}
  WriteRegDWORD SHCTX $SwKey "CreatedFolders" $SwCreated
!macroend

; Before the uninstaller removes anything: what the installer noted. Run as a copy of itself,
; the uninstaller waits (10 s at most) for the one in the program's folder to end: until then
; its file cannot be deleted (Windows) or goes only when it ends (Wine), and the folder with it.
!macro SwReadCreatedFolders KEY UNINSTALLER
  StrCpy $SwAt 0
  ${DoWhile} ${FileExists} "${UNINSTALLER}"
    ClearErrors
    FileOpen $SwChar "${UNINSTALLER}" a
    ${IfNot} ${Errors}
      FileClose $SwChar
      ${Break}
    ${EndIf}
    ${If} $SwAt >= 100
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $SwAt $SwAt + 1
  ${Loop}
  StrCpy $SwKey "${KEY}"
  ClearErrors
  ReadRegDWORD $SwCreated SHCTX $SwKey "CreatedFolders"
  ${If} ${Errors}
    StrCpy $SwCreated 0
  ${EndIf}
!macroend

; The Add or Remove Programs entry's folder and size (in KB, of everything installed), which the
; template does not write.
!macro SwAddRemoveDetails KEY
  WriteRegStr SHCTX "${KEY}" "InstallLocation" "$INSTDIR"
  ${GetSize} "$INSTDIR" "/S=0K" $SwAt $SwChar $SwBefore
  WriteRegDWORD SHCTX "${KEY}" "EstimatedSize" $SwAt
!macroend

; Last: the folders above the program's that the installer made, each only when empty, and the
; vendor's key, only when no other installation of ours is left in it.
!macro SwRemoveCreatedFolders VENDOR_KEY
  StrCpy $SwFolder $INSTDIR
  ${While} $SwCreated > 0
    !insertmacro SwParentFolder
    RMDir $SwFolder
    IntOp $SwCreated $SwCreated - 1
  ${EndWhile}
  DeleteRegKey /ifempty SHCTX "${VENDOR_KEY}"
!macroend

; The uninstaller runs as a copy of itself in a folder of its own below the temporary folder
; (~nsuN.tmp), which Windows removes at its next start, and the folder never. The copy is
; deleted now where the system lets a running program's file go (Wine: when it ends), else at
; the next start, and its folder at the next start after the file. That asks for no restart of
; its own. Nothing is done when the uninstaller runs where it was installed (_?=).
!macro SwRemoveOwnCopy
  StrLen $SwAt "$TEMP\~nsu"
  StrCpy $SwFolder $EXEDIR $SwAt
  ${If} $SwFolder == "$TEMP\~nsu"
    StrCpy $SwChar 0
    ${If} ${RebootFlag}
      StrCpy $SwChar 1
    ${EndIf}
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
    ${If} $SwChar == 0
      SetRebootFlag false
    ${EndIf}
  ${EndIf}
!macroend
