; The ZORVE installer for 64-bit Windows. Built by scripts/build-windows.sh with
;   makensis -DVERSION=1.0 -DSTAGE=<folder of the Windows files> -DLISTS=<folder of the file lists>
;            -DICON=zorve.ico -DOUTFILE=ZORVE-1.0-setup.exe zorve.nsi
; LISTS holds install-files.nsh and uninstall-files.nsh, made from the staged folder by
; file-lists.py, so the uninstaller removes exactly the files this installer put there and nothing
; the user keeps (projects, settings in HKCU\Software\DRAXO\1.0, backups under %LOCALAPPDATA%\DRAXO).
; /S installs (and Uninstall.exe /S removes) without a window; /D=FOLDER picks the folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION | STAGE | LISTS | ICON | OUTFILE
  !error "VERSION, STAGE, LISTS, ICON and OUTFILE must be defined"
!endif

!define PRODUCT "ZORVE"
!define PROGID "DRAXO.ZorveProject"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZORVE"
!define CLASSES "Software\Classes"
!define EXE "$INSTDIR\bin\zorve.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ZORVE"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; No copyright holder is named for the program, so the version record goes without one.
!pragma warning disable 9100
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} needs a 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "ZORVE" SecProgram
  SectionIn RO
  SetShellVarContext all
  !include "${LISTS}\install-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "${EXE}" "" "${EXE}" 0 \
    SW_SHOWNORMAL "" "Build, transfer and read back projects of the DRAXO programmable rotary limit switch"

  ; The project file type: its icon, "Open with ZORVE" as the default verb, and ZORVE among the
  ; programs Windows offers for it.
  WriteRegStr HKLM "${CLASSES}\.zrv" "" "${PROGID}"
  WriteRegStr HKLM "${CLASSES}\.zrv" "Content Type" "application/x-draxo-document"
  WriteRegStr HKLM "${CLASSES}\.zrv\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "DRAXO Document"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "${EXE},0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell" "" "open"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open" "" "Open with ZORVE"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"${EXE}" "%1"'
  WriteRegStr HKLM "${CLASSES}\Applications\zorve.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKLM "${CLASSES}\Applications\zorve.exe\SupportedTypes" ".zrv" ""
  WriteRegStr HKLM "${CLASSES}\Applications\zorve.exe\shell\open\command" "" '"${EXE}" "%1"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}

  ; Explorer shows the new icon and verb without a restart.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; Only our own entries: another program may have claimed .zrv since, or added itself to it.
  DeleteRegValue HKLM "${CLASSES}\.zrv\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "${CLASSES}\.zrv\OpenWithProgids"
  ReadRegStr $0 HKLM "${CLASSES}\.zrv" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "${CLASSES}\.zrv" ""
    DeleteRegValue HKLM "${CLASSES}\.zrv" "Content Type"
  ${EndIf}
  DeleteRegKey /ifempty HKLM "${CLASSES}\.zrv"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  DeleteRegKey HKLM "${CLASSES}\Applications\zorve.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  !include "${LISTS}\uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  ; Not /r: a file the user left in the folder keeps it, and the folder with it.
  RMDir "$INSTDIR"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
