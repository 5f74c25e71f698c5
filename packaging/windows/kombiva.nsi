; The Windows installer: a per-user install into the user's local programs
; folder, so that no administrator rights are needed and the folder beside the
; programs stays writable for the working folders.
;
; makensis -DVERSION=x.y.z -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
;          [-DWITH_WINDOW] kombiva.nsi
; WITH_WINDOW: kombiva.exe lies in STAGE; it gets the start-menu entry.

; 64-bit like the programs; Windows on 64 bits only.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kombiva"
!define UNINSTALLER "uninstall.exe"

Name "Kombiva"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kombiva"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!ifdef WITH_WINDOW
  !define MUI_FINISHPAGE_RUN "$INSTDIR\kombiva.exe"
!endif
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

; An older install goes first, through its own uninstaller, so that no file
; of it stays behind. `_?=` keeps that uninstaller in place until it is done.
Function RemovePreviousInstall
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  IfFileExists "$0\${UNINSTALLER}" 0 done
  ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
  Delete "$0\${UNINSTALLER}"
  RMDir "$0"
  done:
FunctionEnd

Function WriteUninstallEntry
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kombiva"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  !ifdef WITH_WINDOW
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kombiva.exe"
  !endif
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
FunctionEnd

Section "Kombiva"
  Call RemovePreviousInstall
  SetOutPath "$INSTDIR"
  File "${STAGE}/kombiva-cli.exe"
  !ifdef WITH_WINDOW
    File "${STAGE}/kombiva.exe"
    CreateShortcut "$SMPROGRAMS\Kombiva.lnk" "$INSTDIR\kombiva.exe"
  !endif
  File "${STAGE}/index.xml"
  File "${STAGE}/gdpdu-01-09-2004.dtd"
  File "${STAGE}/Liesmich-Readme.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  Call WriteUninstallEntry
SectionEnd

; Removes every file any version installed, the working folders with what an
; interrupted run left in them, and the lock file; the folder itself only
; when nothing else is in it.
Section "Uninstall"
  Delete "$SMPROGRAMS\Kombiva.lnk"
  Delete "$INSTDIR\kombiva.exe"
  Delete "$INSTDIR\kombiva-cli.exe"
  Delete "$INSTDIR\index.xml"
  Delete "$INSTDIR\gdpdu-01-09-2004.dtd"
  Delete "$INSTDIR\Liesmich-Readme.txt"
  RMDir /r "$INSTDIR\temp"
  RMDir /r "$INSTDIR\temp2"
  RMDir /r "$INSTDIR\result"
  Delete "$INSTDIR\kombiva.lock"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
