; ZOVA's installer: the program's folder into Program Files\ZOVA, a
; Start-menu entry, and an uninstaller listed among the installed programs.
; The player's scores and setting (HKCU\Software\Zova_GASPERINDO) are never
; touched, neither here nor by the uninstaller.
;
; makensis -DVERSION=1.1.0.0 -DFILES=<files.nsh> -DOUTFILE=<setup.exe>
;          -DICON=<zova.ico> -DLICENCE=<LICENSE> zova.nsi
; files.nsh, made by make-installer.sh from the program's folder, defines the
; macros InstallFiles and UninstallFiles, so that the uninstaller removes
; exactly what was installed.
;
; Pages, in French: the licence, the folder, the copying, and a last page
; whose ticked box "Lancer ZOVA" starts the game. The installer and the
; uninstaller carry the game's die icon.

; A 64-bit installer for a 64-bit program: it also runs where Windows (or
; Wine) has no 32-bit subsystem.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "${FILES}"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOVA"

Name "ZOVA"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ZOVA"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductName" "ZOVA"
VIAddVersionKey /LANG=1036 "CompanyName" "GASPERINDO"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ZOVA"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "GASPERINDO"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zova.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Lancer ZOVA"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; After the pages: the language's texts are those of the pages above.
!insertmacro MUI_LANGUAGE "French"

Section
  SetRegView 64
  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; For every user of the machine, as the program's folder is.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\ZOVA.lnk" "$INSTDIR\zova.exe" "" "$INSTDIR\zova.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "ZOVA"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "GASPERINDO"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zova.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetRegView 64
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\ZOVA.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The player's own folder, where the program keeps a lock while saving and
  ; the advice's table: gone only when nothing is left in it.
  SetShellVarContext current
  RMDir "$LOCALAPPDATA\GASPERINDO"
SectionEnd
