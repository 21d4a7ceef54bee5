; The installer for 64-bit Windows, built by scripts/package-windows with Debian's makensis:
;   makensis -DVERSION=<x.y.z.w> -DSTAGE=<installed folder> -DICON=<quillo.ico> -DOUTFILE=<setup.exe> quillo.nsi
; Installs for every user of the machine into Program Files, adds a Start-menu entry, an
; "Open with Quillo" entry to every file's context menu and an uninstaller that Settings lists.
; /S installs and uninstalls without asking.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh

!define APP "Quillo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo"
; The context-menu entry of every file kind.
!define OPEN_WITH_KEY "Software\Classes\*\shell\Quillo"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${APP}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillo.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the fallback; the installer speaks the system's language when it has it.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString OpenWith ${LANG_ENGLISH} "Open with Quillo"
LangString OpenWith ${LANG_SIMPCHINESE} "用 Quillo 打开"
LangString Needs64 ${LANG_ENGLISH} "Quillo needs 64-bit Windows."
LangString Needs64 ${LANG_SIMPCHINESE} "Quillo 需要 64 位 Windows。"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "$(Needs64)" /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Quillo"
    SetOutPath "$INSTDIR"
    File "${STAGE}\quillo.exe"
    File "${STAGE}\quillo-cli.exe"
    File "${STAGE}\README.txt"
    SetOutPath "$INSTDIR\language"
    File /r "${STAGE}\language\*.*"
    SetOutPath "$INSTDIR\help"
    File /r "${STAGE}\help\*.*"
    SetOutPath "$INSTDIR"

    CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\quillo.exe"

    WriteRegStr HKLM "${OPEN_WITH_KEY}" "" "$(OpenWith)"
    WriteRegStr HKLM "${OPEN_WITH_KEY}" "Icon" "$\"$INSTDIR\quillo.exe$\""
    WriteRegStr HKLM "${OPEN_WITH_KEY}\command" "" "$\"$INSTDIR\quillo.exe$\" $\"%1$\""

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${APP}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\quillo.exe$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there and nothing else: the folder goes only when it is empty
; then, and the user's options (HKEY_CURRENT_USER\Software\Quillo) stay for a later install.
Section "Uninstall"
    Delete "$INSTDIR\quillo.exe"
    Delete "$INSTDIR\quillo-cli.exe"
    Delete "$INSTDIR\README.txt"
    RMDir /r "$INSTDIR\language"
    RMDir /r "$INSTDIR\help"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APP}.lnk"
    DeleteRegKey HKLM "${OPEN_WITH_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
