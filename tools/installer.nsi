; The Windows setup program, QuendralScreensaver-setup.exe, made by
; tools/package_windows.sh with Debian's makensis:
;
;   makensis -DVERSION=1.0.0 -DSCR=/abs/QuendralScreensaver.scr
;            -DICON=/abs/resources/quendral.ico -DSIDE_BITMAP=/abs/side.bmp
;            -DOUTFILE=/abs/out/QuendralScreensaver-setup.exe tools/installer.nsi
;
; For the current user (the default, no administrator rights):
;   %LOCALAPPDATA%\Programs\Quendral Screensaver\QuendralScreensaver.scr and Uninstall.exe,
;   the uninstall entry under HKCU.
; For all users (/ALLUSERS, or the choice on the first page when run with rights):
;   the .scr in the 64-bit System32, where every user's list shows it,
;   Uninstall.exe in %ProgramFiles%\Quendral Screensaver, the entry under HKLM.
; Either way: the Start-menu entry "Set Quendral Screensaver as my screensaver"
; (Windows' own "Install" of a .scr: rundll32 desk.cpl,InstallScreenSaver),
; and, unless the finish page's box is cleared, the saver made the current
; user's screensaver (HKCU\Control Panel\Desktop), the previous one kept in
; HKCU\Software\Quendral\Quendral Screensaver to be put back on uninstall.
;
; Command line: /S silent (does what the interactive defaults do),
; /ALLUSERS, /CURRENTUSER.  The uninstaller takes /S.
;
; The installer is a 32-bit program (it also runs, and says so, on 32-bit
; Windows, where the 64-bit screensaver cannot): System32 is reached with
; WOW64's file-system redirection turned off, and the registry through its
; 64-bit view.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | SCR | ICON | OUTFILE | SIDE_BITMAP
  !error "define VERSION, SCR, ICON, SIDE_BITMAP and OUTFILE (see tools/package_windows.sh)"
!endif

!define PRODUCT "Quendral Screensaver"
!define PUBLISHER "Quendral"
!define WEBSITE "https://quendral.example.com"
!define SCR_NAME "QuendralScreensaver.scr"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuendralScreensaver"
!define APP_KEY "Software\Quendral\Quendral Screensaver"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SHORTCUT "Set Quendral Screensaver as my screensaver.lnk"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATE_AND_SEND 3

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "Quendral Software"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "InternalName" "QuendralScreensaver-setup"
VIAddVersionKey /LANG=1033 "OriginalFilename" "QuendralScreensaver-setup.exe"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2025-2026 Quendral Software. All rights reserved."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_ABORTWARNING

Var AllUsers      ; 1: all users, 0: the current user
Var CanAllUsers   ; 1 when run with administrator rights
Var ScrPath       ; where the .scr is, as the 64-bit Windows sees it
Var IsOurs       ; set by IsCurrentSaver
Var RadioMe
Var RadioAll

Page custom WelcomePage WelcomeLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} is installed"
!define MUI_FINISHPAGE_TEXT "Windows starts it after the idle time set in the screensaver settings."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Use as my screensaver"
!define MUI_FINISHPAGE_RUN_FUNCTION UseAsMyScreensaver
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the screensaver settings"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenScreensaverSettings
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---------------------------------------------------------------------------
; Shared by the installer and the uninstaller
; ---------------------------------------------------------------------------

; Is HKCU's current screensaver the .scr at $ScrPath (by its long or its
; 8.3 name)?  Sets $IsOurs to 1 or 0.  The file must still exist.
!macro IS_CURRENT_SAVER un
Function ${un}IsCurrentSaver
  Push $R0
  Push $R1
  StrCpy $IsOurs 0
  ReadRegStr $R0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $R0 != ""
    ${If} $R0 == $ScrPath
      StrCpy $IsOurs 1
    ${Else}
      ${DisableX64FSRedirection}
      GetFullPathName /SHORT $R0 $R0
      GetFullPathName /SHORT $R1 $ScrPath
      ${EnableX64FSRedirection}
      ${If} $R0 != ""
      ${AndIf} $R0 == $R1
        StrCpy $IsOurs 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro IS_CURRENT_SAVER ""
!insertmacro IS_CURRENT_SAVER "un."

; ---------------------------------------------------------------------------
; The installer
; ---------------------------------------------------------------------------

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}

  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $CanAllUsers 1
  ${Else}
    StrCpy $CanAllUsers 0
  ${EndIf}

  ; By default for the current user, or for all users where an install for
  ; all users is there already and the setup may replace it.
  StrCpy $AllUsers 0
  ReadRegStr $1 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} $CanAllUsers == 1
    StrCpy $AllUsers 1
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/CURRENTUSER" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}

  ${If} $AllUsers == 1
  ${AndIf} $CanAllUsers == 0
    MessageBox MB_OK|MB_ICONSTOP "Installing for all users needs administrator rights: run the setup as an administrator." /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
FunctionEnd

Function WelcomePage
  !insertmacro MUI_HEADER_TEXT "Welcome" "${PRODUCT} ${VERSION}"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "This installs Quendral Screensaver, an animated colour plasma, where Windows finds it, and can make it your screensaver. The uninstaller puts your previous screensaver back."
  Pop $0
  ${If} $CanAllUsers == 1
    ${NSD_CreateLabel} 0 44u 100% 12u "Install it:"
    Pop $0
    ${NSD_CreateRadioButton} 10u 58u 95% 12u "only for me"
    Pop $RadioMe
    ${NSD_CreateRadioButton} 10u 72u 95% 12u "for all users of this computer (in the Windows folder)"
    Pop $RadioAll
    ${If} $AllUsers == 1
      ${NSD_Check} $RadioAll
    ${Else}
      ${NSD_Check} $RadioMe
    ${EndIf}
  ${Else}
    ${NSD_CreateLabel} 0 44u 100% 24u "It is installed for you alone. To install it for all users of this computer, run the setup as an administrator."
    Pop $0
  ${EndIf}
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Install"
  nsDialogs::Show
FunctionEnd

Function WelcomeLeave
  ${If} $CanAllUsers == 1
    ${NSD_GetState} $RadioAll $0
    ${If} $0 == ${BST_CHECKED}
      StrCpy $AllUsers 1
    ${Else}
      StrCpy $AllUsers 0
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Quendral Screensaver" SecMain
  SetRegView 64
  ${If} $AllUsers == 1
    ; This user's own install gives way to the one for all users: one entry.
    ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\Uninstall.exe"
      ExecWait '"$0\Uninstall.exe" /S _?=$0'
      Delete "$0\Uninstall.exe"
      RMDir "$0"
      RMDir "$LOCALAPPDATA\Programs" ; only when empty
    ${EndIf}
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    StrCpy $ScrPath "$WINDIR\System32\${SCR_NAME}"
    ${DisableX64FSRedirection}
    SetOutPath "$WINDIR\System32"
    File "/oname=${SCR_NAME}" "${SCR}"
    ${EnableX64FSRedirection}
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    StrCpy $ScrPath "$INSTDIR\${SCR_NAME}"
    SetOutPath "$INSTDIR"
    File "/oname=${SCR_NAME}" "${SCR}"
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Windows' own "Install" of a .scr: makes it the current screensaver and
  ; opens the settings.  The 64-bit rundll32 and desk.cpl: redirection off.
  ${DisableX64FSRedirection}
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$WINDIR\System32\rundll32.exe" \
      'desk.cpl,InstallScreenSaver $ScrPath' "$ScrPath" 0 SW_SHOWNORMAL "" \
      "Make Quendral Screensaver your screensaver again"
  ${EnableX64FSRedirection}

  ${DisableX64FSRedirection}
  Push $ScrPath
  Call FileKilobytes
  Push "$INSTDIR\Uninstall.exe"
  Call FileKilobytes
  ${EnableX64FSRedirection}
  Pop $0
  Pop $1
  IntOp $0 $0 + $1
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr SHCTX "${UNINST_KEY}" "HelpLink" "${WEBSITE}"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $0
  WriteRegStr SHCTX "${UNINST_KEY}" "AllUsers" $AllUsers
SectionEnd

;  Push TEXT, Push PART, Call StrContains: 1 or 0 on the stack.
Function StrContains
  Exch $R0 ; part
  Exch
  Exch $R1 ; text
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  StrLen $R2 $R0
  StrCpy $R3 0
  StrCpy $R4 0
  ${Do}
    StrCpy $R5 $R1 $R2 $R3
    ${If} $R5 == $R0
      StrCpy $R4 1
      ${Break}
    ${EndIf}
    ${If} $R5 == ""
      ${Break}
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
  StrCpy $R0 $R4
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

;  Push PATH, Call FileKilobytes: the file's size in KiB on the stack.
Function FileKilobytes
  Exch $R0
  Push $R1
  FileOpen $R1 $R0 r
  FileSeek $R1 0 END $R0
  FileClose $R1
  IntOp $R0 $R0 + 1023
  IntOp $R0 $R0 / 1024
  Pop $R1
  Exch $R0
FunctionEnd

; Makes the installed .scr the current user's screensaver, remembering the
; previous one unless it is ours already (an install over an earlier one).
Function UseAsMyScreensaver
  SetRegView 64
  Call IsCurrentSaver
  ${If} $IsOurs == 0
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} ${Errors}
      WriteRegDWORD HKCU "${APP_KEY}" "HadPreviousScreenSaver" 0
    ${Else}
      WriteRegDWORD HKCU "${APP_KEY}" "HadPreviousScreenSaver" 1
      WriteRegStr HKCU "${APP_KEY}" "PreviousScreenSaver" $1
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${If} ${Errors}
      WriteRegDWORD HKCU "${APP_KEY}" "HadPreviousScreenSaveActive" 0
    ${Else}
      WriteRegDWORD HKCU "${APP_KEY}" "HadPreviousScreenSaveActive" 1
      WriteRegStr HKCU "${APP_KEY}" "PreviousScreenSaveActive" $1
    ${EndIf}
  ${EndIf}
  ; Windows starts the saver by this path without quotes: a path with a
  ; space goes in by its 8.3 name, as Windows' own settings write it.
  StrCpy $1 $ScrPath
  Push $ScrPath
  Push " "
  Call StrContains
  Pop $2
  ${If} $2 == 1
    ${DisableX64FSRedirection}
    GetFullPathName /SHORT $2 $ScrPath
    ${EnableX64FSRedirection}
    ${If} $2 != ""
      StrCpy $1 $2
    ${EndIf}
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_UPDATE_AND_SEND})'
FunctionEnd

Function OpenScreensaverSettings
  ; The 64-bit control panel, which lists the 64-bit System32.
  ${If} ${FileExists} "$WINDIR\Sysnative\control.exe"
    Exec '"$WINDIR\Sysnative\control.exe" desk.cpl,,@screensaver'
  ${Else}
    Exec '"$WINDIR\System32\control.exe" desk.cpl,,@screensaver'
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} ${Silent}
    Call UseAsMyScreensaver
  ${EndIf}
FunctionEnd

; ---------------------------------------------------------------------------
; The uninstaller
; ---------------------------------------------------------------------------

Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
    StrCpy $ScrPath "$WINDIR\System32\${SCR_NAME}"
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      ; Started from the list of programs without rights: again, elevated.
      ${If} ${Silent}
        ExecShell "runas" "$EXEPATH" "/S _?=$INSTDIR"
      ${Else}
        ExecShell "runas" "$EXEPATH" "_?=$INSTDIR"
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
    SetShellVarContext current
    StrCpy $ScrPath "$INSTDIR\${SCR_NAME}"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 64
  ; Where ours is still the current screensaver, the previous one goes back.
  Call un.IsCurrentSaver
  ${If} $IsOurs == 1
    ReadRegDWORD $1 HKCU "${APP_KEY}" "HadPreviousScreenSaver"
    ReadRegStr $2 HKCU "${APP_KEY}" "PreviousScreenSaver"
    ${If} $1 == 1
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ClearErrors
    ReadRegDWORD $1 HKCU "${APP_KEY}" "HadPreviousScreenSaveActive"
    ${If} ${Errors}
      ; Made current by the Start-menu entry, never by the installer: off.
      StrCpy $1 1
      StrCpy $2 "0"
    ${ElseIf} $1 == 1
      ReadRegStr $2 HKCU "${APP_KEY}" "PreviousScreenSaveActive"
    ${Else}
      StrCpy $2 "0"
    ${EndIf}
    ; Tell the running session, then leave the value as it was.
    ${If} $2 == "1"
      System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_UPDATE_AND_SEND})'
    ${Else}
      System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 0, p 0, i ${SPIF_UPDATE_AND_SEND})'
    ${EndIf}
    ${If} $1 == 1
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKCU "${APP_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Quendral"

  ${DisableX64FSRedirection}
  Delete /REBOOTOK "$ScrPath"
  ${EnableX64FSRedirection}
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ${If} $AllUsers == 0
    RMDir "$LOCALAPPDATA\Programs" ; only when empty
  ${EndIf}
  DeleteRegKey SHCTX "${UNINST_KEY}"
SectionEnd
