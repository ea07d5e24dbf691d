; The Windows installer: the program in its own folder under Program Files, a Start-menu
; entry, and an uninstaller that takes all of it away again. Built by
; scripts/package-windows.sh (./dev package-windows) with Debian's makensis:
;   makensis -DPROGRAM=<Colvexa.exe> -DICON=<colvexa.ico> -DOUTPUT=<setup.exe> colvexa.nsi
Unicode true
; A 64-bit installer for the 64-bit program: it needs no 32-bit support, under wine neither.
Target amd64-unicode
!include "x64.nsh"

Name "Colvexa"
OutFile "${OUTPUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Colvexa"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Colvexa"
VIAddVersionKey /LANG=1033 "CompanyName" "Quorlin Software"
VIAddVersionKey /LANG=1033 "FileDescription" "Colvexa setup"
VIAddVersionKey /LANG=1033 "FileVersion" "1.0"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Quorlin Software"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Colvexa"

Function .onInit
    SetRegView 64
FunctionEnd

Section "Colvexa"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "/oname=Colvexa.exe" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateDirectory "$SMPROGRAMS\Colvexa"
    CreateShortcut "$SMPROGRAMS\Colvexa\Colvexa.lnk" "$INSTDIR\Colvexa.exe"
    CreateShortcut "$SMPROGRAMS\Colvexa\Uninstall Colvexa.lnk" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Colvexa"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "1.0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quorlin Software"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Colvexa.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Colvexa\Colvexa.lnk"
    Delete "$SMPROGRAMS\Colvexa\Uninstall Colvexa.lnk"
    RMDir "$SMPROGRAMS\Colvexa"
    Delete "$INSTDIR\Colvexa.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
