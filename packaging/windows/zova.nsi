; ZOVA's installer: the program's folder into Program Files\ZOVA for every
; user of the machine, or into the player's own programs folder
; (%LOCALAPPDATA%\Programs\ZOVA) without administrator rights; a Start-menu
; entry, and an uninstaller listed among the installed programs. The
; player's scores and setting (HKCU\Software\Zova_GASPERINDO) and history
; (%LOCALAPPDATA%\GASPERINDO\ZOVA) are never touched, neither here nor by
; the uninstaller.
;
; makensis -DVERSION=1.1.0.0 -DFILES=<files.nsh> -DOUTFILE=<setup.exe>
;          -DICON=<zova.ico> -DLICENCE=<LICENSE> -DPICTURE=<164x314.bmp> zova.nsi
; files.nsh, made by make-installer.sh from the program's folder, defines the
; macros InstallFiles and UninstallFiles, so that the uninstaller removes
; exactly what was installed.
;
; Pages, in French: the licence, for whom (all users, or only the player),
; the folder, the copying, and a last page whose ticked box "Lancer ZOVA"
; starts the game. The installer and the uninstaller carry the game's die
; icon, the last page its picture.
;
; Rights: an administrator is asked to confirm (the installer then runs with
; full rights, in the same account); a player without them is asked nothing
; and installs for themself. /AllUsers or /CurrentUser on the command line
; choose without the page.

; A 64-bit installer for a 64-bit program: it also runs where Windows (or
; Wine) has no 32-bit subsystem.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOVA"

; Machine-wide or for the player alone (NSIS's MultiUser): HKLM or HKCU,
; Program Files or the player's own programs folder. A new install goes where
; the last one went.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "ZOVA"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include "MultiUser.nsh"
!include "MUI2.nsh"

Name "ZOVA"
OutFile "${OUTFILE}"
BrandingText "ZOVA ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductName" "ZOVA"
VIAddVersionKey /LANG=1036 "CompanyName" "GASPERINDO"
!define INSTALLER_DESCRIPTION "Programme d'installation de ZOVA"
!define UNINSTALLER_DESCRIPTION "Désinstallation de ZOVA"
VIAddVersionKey /LANG=1036 "FileDescription" "${INSTALLER_DESCRIPTION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "GASPERINDO"

; The uninstaller says what it does (Windows shows it when asking whether to
; let it run): its description is rewritten in place before it is stored.
!uninstfinalize `/usr/bin/python3 "${__FILEDIR__}/uninstaller-description.py" "%1" "${INSTALLER_DESCRIPTION}" "${UNINSTALLER_DESCRIPTION}"` = 0

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Lancer ZOVA"
!define MUI_FINISHPAGE_RUN_FUNCTION LaunchAsPlayer
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; After the pages: the language's texts are those of the pages above.
!insertmacro MUI_LANGUAGE "French"

Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; "Lancer ZOVA": the installer may run with an administrator's rights (an
; administrator installing even for themself alone is asked to confirm them),
; or in another account whose password was typed at the prompt; the game must
; not. Explorer, the player's own shell, starts it as the player who opened
; the session, with that session's ordinary rights.
Function LaunchAsPlayer
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\zova.exe"'
FunctionEnd

Section
  SetRegView 64
  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; SHCTX is HKLM for every user, HKCU for the player alone, as MultiUser set
  ; it; the Start menu is the matching one. The uninstaller is told which.
  CreateShortcut "$SMPROGRAMS\ZOVA.lnk" "$INSTDIR\zova.exe" "" "$INSTDIR\zova.exe" 0
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $0 "/AllUsers"
  ${Else}
    StrCpy $0 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "ZOVA"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "GASPERINDO"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zova.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $0 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetRegView 64
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\ZOVA.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; The player's own folder, where the program keeps a lock while saving,
  ; the advice's table and the history (in ZOVA\): gone only when nothing is
  ; left in it. Installed for the player alone, this runs in the player's
  ; account; for every user, in the account that uninstalls, and there only
  ; an empty folder goes.
  SetShellVarContext current
  RMDir "$LOCALAPPDATA\GASPERINDO"
SectionEnd
