; ZOVA's installer: the program's folder into Program Files\ZOVA, a
; Start-menu entry, and an uninstaller listed among the installed programs.
; The player's scores and setting (HKCU\Software\Zova_GASPERINDO) are never
; touched, neither here nor by the uninstaller.
;
; makensis -DVERSION=1.1.0.0 -DFILES=<files.nsh> -DOUTFILE=<setup.exe> zova.nsi
; files.nsh, made by make-installer.sh from the program's folder, defines the
; macros InstallFiles and UninstallFiles, so that the uninstaller removes
; exactly what was installed.

; A 64-bit installer for a 64-bit program: it also runs where Windows (or
; Wine) has no 32-bit subsystem.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOVA"

Name "ZOVA"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ZOVA"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductName" "ZOVA"
VIAddVersionKey /LANG=1036 "CompanyName" "GASPERINDO"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ZOVA"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "GASPERINDO"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
SectionEnd
