; The Windows installer: for the current user, without administrator rights.
; makensis -DVERSION=1.0.0 -DDOSSIER=<the unpacked zip> -DSORTIE=<setup.exe> -DICONE=<velmora.ico>
;          -DINSTALLER=<File lines> -DDESINSTALLER=<Delete lines> velmora.nsi
; (tools/build-windows.sh writes the two lists from the folder it packs.)
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
SetDateSave off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "Integration.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
!define PROGID "Velmora.Suivi"

Name "Velmora"
OutFile "${SORTIE}"
InstallDir "$LOCALAPPDATA\Programs\Velmora"
BrandingText "Velmora ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Velmora"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Velmora"
VIAddVersionKey /LANG=1036 "CompanyName" "Velmora"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Velmora"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\velmora.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Velmora"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !include "${INSTALLER}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\desinstaller.exe"
  CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0
  ; The shortcut carries Velmora's AppUserModelID: Windows then shows the watch's notifications and opens Velmora on a click.
  ExecWait '"$INSTDIR\velmora.exe" --raccourci "$SMPROGRAMS\Velmora.lnk"'

  ; A .velmora file opens in Velmora, for this user only.
  WriteRegStr HKCU "Software\Classes\.velmora" "" "${PROGID}"
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Suivi Velmora"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\velmora.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\velmora.exe" "%1"'
  ${NotifyShell_AssocChanged}

  ; Listed in the user's "Applications".
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayName" "Velmora"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "Publisher" "Velmora"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\velmora.exe,0"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\desinstaller.exe"'
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\desinstaller.exe" /S'
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "EstimatedSize" $0
SectionEnd

; Removes exactly what was installed: the user's .velmora files, wherever
; they are, and anything else put in the folder, stay.
Section "Uninstall"
  SetShellVarContext current
  !include "${DESINSTALLER}"
  Delete "$INSTDIR\desinstaller.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Velmora.lnk"

  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  ReadRegStr $0 HKCU "Software\Classes\.velmora" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegValue HKCU "Software\Classes\.velmora" ""
  DeleteRegKey /ifempty HKCU "Software\Classes\.velmora"
  DeleteRegKey HKCU "${CLE_DESINSTALLATION}"
  ; The watch started at log-on ("Lancer la veille à l'ouverture de session").
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Velmora"
  ; The window's own settings (the last suivi, the columns' widths, the folders last used).
  DeleteRegKey HKCU "Software\Velmora"
  ${NotifyShell_AssocChanged}
SectionEnd
