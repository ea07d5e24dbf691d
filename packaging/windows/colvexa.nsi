; The Windows installer: the program in its own folder under Program Files, a Start-menu
; entry, and an uninstaller that takes all of it away again. Built by
; scripts/package-windows.sh (./dev package-windows) with Debian's makensis:
;   makensis -DPROGRAM=<Colvexa.exe> -DICON=<colvexa.ico> -DOUTPUT=<setup.exe> colvexa.nsi
Unicode true
; A 64-bit installer for the 64-bit program: it needs no 32-bit support, under wine neither.
Target amd64-unicode
!include "x64.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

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

; A running Colvexa.exe cannot be replaced or deleted. Every copy started from $INSTDIR is
; found by its windows (the class of the program's forms) and, once the user agrees (at once
; with /S), every window of it is asked to close: a modal About window ends its showing, the
; main window ends the program. Then its process is waited for. Aborts when the user says no
; or the program file stays in use.
!macro CLOSE_RUNNING_COLVEXA PREFIX
; $2: the process of window $0, opened for waiting, where it runs $INSTDIR\Colvexa.exe; else 0.
Function ${PREFIX}ColvexaProcessOf
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i 0 r2)'
    ; PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i r2) p .r2'
    ${If} $2 P<> 0
        StrCpy $3 ""
        System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i ${NSIS_MAX_STRLEN})'
        ${If} $3 != "$INSTDIR\Colvexa.exe"
            System::Call 'kernel32::CloseHandle(p r2)'
            StrCpy $2 0
        ${EndIf}
    ${EndIf}
FunctionEnd

Function ${PREFIX}CloseRunningColvexa
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    StrCpy $1 0  ; asked
    ; A few rounds: a program that ends while its windows are walked ends the walk.
    ${For} $5 1 5
        StrCpy $0 0
        StrCpy $4 0  ; windows asked to close this round
        ${Do}
            FindWindow $0 "ColvexaForm" "" 0 $0
            ${If} $0 == 0
                ${Break}
            ${EndIf}
            Call ${PREFIX}ColvexaProcessOf
            ${If} $2 P<> 0
                System::Call 'kernel32::CloseHandle(p r2)'
                ${If} $1 == 0
                    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION \
                        "Colvexa is running. Close it and go on?" /SD IDOK IDOK +2
                    Abort "Colvexa is still running."
                    StrCpy $1 1
                ${EndIf}
                SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
                IntOp $4 $4 + 1
            ${EndIf}
        ${Loop}
        ${If} $4 == 0
            ${Break}
        ${EndIf}
        ; Each process asked is waited for, from the first window again, as its windows go.
        StrCpy $0 0
        ${Do}
            FindWindow $0 "ColvexaForm" "" 0 $0
            ${If} $0 == 0
                ${Break}
            ${EndIf}
            Call ${PREFIX}ColvexaProcessOf
            ${If} $2 P<> 0
                System::Call 'kernel32::WaitForSingleObject(p r2, i 10000) i .r3'
                System::Call 'kernel32::CloseHandle(p r2)'
                ${If} $3 != 0
                    ${Break}  ; it does not end: the file check below says so
                ${EndIf}
                StrCpy $0 0
            ${EndIf}
        ${Loop}
    ${Next}
    ; The file is free once every process started from it has ended.
    ${If} ${FileExists} "$INSTDIR\Colvexa.exe"
        ClearErrors
        FileOpen $3 "$INSTDIR\Colvexa.exe" a
        ${If} ${Errors}
            MessageBox MB_OK|MB_ICONSTOP "Colvexa.exe is in use; close Colvexa and try again." \
                /SD IDOK
            Abort "Colvexa.exe is in use."
        ${EndIf}
        FileClose $3
    ${EndIf}
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COLVEXA ""
!insertmacro CLOSE_RUNNING_COLVEXA "un."

Function .onInit
    SetRegView 64
FunctionEnd

Section "Colvexa"
    SetShellVarContext all
    Call CloseRunningColvexa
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
    Call un.CloseRunningColvexa
    Delete "$INSTDIR\Colvexa.exe"
    ; Success only once the program is gone: else the entry stays, to try again.
    ${If} ${FileExists} "$INSTDIR\Colvexa.exe"
        MessageBox MB_OK|MB_ICONSTOP "Colvexa.exe could not be removed." /SD IDOK
        Abort "Colvexa.exe could not be removed."
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$SMPROGRAMS\Colvexa\Colvexa.lnk"
    Delete "$SMPROGRAMS\Colvexa\Uninstall Colvexa.lnk"
    RMDir "$SMPROGRAMS\Colvexa"
    ; The folder last: its going says the uninstall is done.
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
