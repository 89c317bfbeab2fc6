; The Quorvel installer: puts Quorvel.exe, Quorvel-keeper.exe and Quorvel-probe.exe into the
; folder that holds Tesk.exe, writes a tesk.ini there when there is none, starts the keeper at
; every login from a Startup-folder shortcut, and registers an uninstaller. Built by
; `cmake --build --preset windows --target installer`, which passes the defines below.
;
; Silent:  quorvel-<version>-setup.exe /S [/SOURCE=name] [/LANG=ANG|FRA] [/FORCE] [/NOSTART] /D=folder
; Exit status: 0 installed; 1 the folder cannot be used or a file cannot be written;
; 2 a command line it does not understand; 3 no Tesk.exe in the folder (without /FORCE).
; Every run writes its steps and, on failure, the reason to %TEMP%\quorvel-setup.log.
;
; An existing tesk.ini is never opened for writing, and Tesk.exe and the step logs are never
; touched. A source name, from the command line or the list, is only ever written into tesk.ini
; as data; no command line is built from it.
;
; Defines: VERSION, OUTFILE, QUORVEL_EXE, KEEPER_EXE, PROBE_EXE, README_TXT.

Unicode false  ; tesk.ini is read as Windows-1252 bytes: the strings here are the system's code page
SetCompressor /SOLID lzma
RequestExecutionLevel user
; The name quorvel-<version>-setup.exe is the one administrators expect; the manifest's execution
; level already turns Windows' installer detection off for it.
!pragma warning disable 9000
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

!define PRODUCT "Quorvel"
!define PUBLISHER "Lorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
!define SHORTCUT "Quorvel.lnk"
!define EXIT_FAILED 1
!define EXIT_USAGE 2
!define EXIT_NO_TESK 3

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "C:\Tesk"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "© ${PUBLISHER}"

Var Source          ; the ScanSource to write, when there is no tesk.ini
Var SourceGiven     ; 1: /SOURCE= was on the command line
Var LogLanguage     ; ANG or FRA
Var Force
Var NoStart
Var AllUsers        ; 1: elevated, the shortcut and the uninstall entry are the machine's
Var SetupLog        ; the handle of %TEMP%\quorvel-setup.log
Var SourceNames     ; the listed sources, one a line
Var SourceList      ; the custom page's drop-down list
Var EnglishButton

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderText)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
Page custom SettingsPage SettingsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback; otherwise the system's own is taken.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

LangString FolderText ${LANG_ENGLISH} "Choose the folder that holds Tesk.exe. Quorvel is installed beside it, reads its tesk.ini there and writes its step logs there."
LangString FolderText ${LANG_FRENCH} "Choisissez le dossier qui contient Tesk.exe. Quorvel s'installe à côté, y lit son tesk.ini et y écrit ses journaux."
LangString NoTesk ${LANG_ENGLISH} "There is no Tesk.exe in this folder. Install Quorvel here all the same?"
LangString NoTesk ${LANG_FRENCH} "Ce dossier ne contient pas Tesk.exe. Installer Quorvel ici malgré tout ?"
LangString SettingsTitle ${LANG_ENGLISH} "Scanner and log language"
LangString SettingsTitle ${LANG_FRENCH} "Scanneur et langue des journaux"
LangString SettingsSubtitle ${LANG_ENGLISH} "The folder has no tesk.ini yet: Quorvel writes one with these settings."
LangString SettingsSubtitle ${LANG_FRENCH} "Le dossier n'a pas encore de tesk.ini : Quorvel en écrit un avec ces réglages."
LangString SourceLabel ${LANG_ENGLISH} "The scanner (TWAIN source) to watch, as the data source manager lists it now:"
LangString SourceLabel ${LANG_FRENCH} "Le scanneur (source TWAIN) à surveiller, tel que le gestionnaire de sources le nomme :"
LangString NoSourceLabel ${LANG_ENGLISH} "No TWAIN source is listed now. Type the scanner's name, or leave it empty: Quorvel then watches the first source listed."
LangString NoSourceLabel ${LANG_FRENCH} "Aucune source TWAIN n'est listée. Saisissez le nom du scanneur, ou laissez vide : Quorvel surveille alors la première source listée."
LangString LanguageLabel ${LANG_ENGLISH} "Language of the step logs:"
LangString LanguageLabel ${LANG_FRENCH} "Langue des journaux :"
LangString BadSource ${LANG_ENGLISH} "A source name fits on one line of tesk.ini."
LangString BadSource ${LANG_FRENCH} "Un nom de source tient sur une ligne de tesk.ini."

; --- the setup log ------------------------------------------------------------------------------
!macro Log text
    DetailPrint "${text}"
    ${If} $SetupLog != ""
        FileWrite $SetupLog "${text}$\r$\n"
    ${EndIf}
!macroend
!define Log "!insertmacro Log"

; Ends the installer with `status`, the reason in the log (and on screen unless silent).
!macro Fail status reason
    ${Log} "error: ${reason}"
    ${IfNot} ${Silent}
        MessageBox MB_ICONSTOP|MB_OK "${reason}" /SD IDOK
    ${EndIf}
    ${If} $SetupLog != ""
        FileClose $SetupLog
    ${EndIf}
    SetErrorLevel ${status}
    Quit
!macroend
!define Fail "!insertmacro Fail"

; --- the command line ---------------------------------------------------------------------------
; The next argument of $R0 into $R1, $R0 keeping the rest: blanks separate arguments outside
; double quotes, and the quotes themselves are dropped, so that /SOURCE="A B" and
; "/SOURCE=A B" give the same argument. NSIS's own /D= takes the rest of the line.
Function NextArgument
    Push $R2
    Push $R3
    StrCpy $R1 ""
    StrCpy $R3 0  ; inside quotes
    ; leading blanks
    ${Do}
        StrCpy $R2 $R0 1
        ${IfThen} $R2 != " " ${|} ${ExitDo} ${|}
        StrCpy $R0 $R0 "" 1
    ${Loop}
    StrCpy $R2 $R0 3
    ${If} $R2 == "/D="
        StrCpy $R1 $R0
        StrCpy $R0 ""
    ${Else}
        ${Do}
            StrCpy $R2 $R0 1
            ${IfThen} $R2 == "" ${|} ${ExitDo} ${|}
            StrCpy $R0 $R0 "" 1
            ${If} $R2 == '"'
                IntOp $R3 1 - $R3
            ${ElseIf} $R2 == " "
            ${AndIf} $R3 == 0
                ${ExitDo}
            ${Else}
                StrCpy $R1 "$R1$R2"
            ${EndIf}
        ${Loop}
    ${EndIf}
    Pop $R3
    Pop $R2
FunctionEnd

Function ReadCommandLine
    ${GetParameters} $R0
    ${Do}
        Call NextArgument
        ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
        StrCpy $R2 $R1 8
        StrCpy $R3 $R1 6
        ${If} $R2 == "/SOURCE="
            StrCpy $Source $R1 "" 8
            StrCpy $SourceGiven 1
        ${ElseIf} $R3 == "/LANG="
            StrCpy $LogLanguage $R1 "" 6
            ${If} $LogLanguage S!= "ANG"
            ${AndIf} $LogLanguage S!= "FRA"
                ${Fail} ${EXIT_USAGE} "/LANG= takes ANG or FRA, not $LogLanguage"
            ${EndIf}
        ${ElseIf} $R1 == "/FORCE"
            StrCpy $Force 1
        ${ElseIf} $R1 == "/NOSTART"
            StrCpy $NoStart 1
        ${ElseIf} $R1 == "/S"
        ${ElseIf} $R1 == "/NCRC"
        ${ElseIf} $R2 == "/D="
        ${Else}
            StrCpy $R2 $R1 3
            ${If} $R2 != "/D="
                ${Fail} ${EXIT_USAGE} "unknown argument: $R1"
            ${EndIf}
        ${EndIf}
    ${Loop}
FunctionEnd

Function .onInit
    FileOpen $SetupLog "$TEMP\quorvel-setup.log" w
    ${Log} "Quorvel ${VERSION} setup"
    StrCpy $Force 0
    StrCpy $NoStart 0
    StrCpy $SourceGiven 0
    StrCpy $LogLanguage ""
    Call ReadCommandLine
    ${If} $LogLanguage == ""
        ${If} $LANGUAGE == ${LANG_FRENCH}
            StrCpy $LogLanguage "FRA"
        ${Else}
            StrCpy $LogLanguage "ANG"
        ${EndIf}
    ${EndIf}
    UserInfo::GetAccountType
    Pop $R0
    ${If} $R0 == "Admin"
        StrCpy $AllUsers 1
        SetShellVarContext all
    ${Else}
        StrCpy $AllUsers 0
        SetShellVarContext current
    ${EndIf}
    ; An installed copy: its folder is offered again.
    ${IfNot} ${Silent}
        ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${IfThen} $R0 != "" ${|} StrCpy $INSTDIR $R0 ${|}
    ${EndIf}
    InitPluginsDir
    File "/oname=$PLUGINSDIR\Quorvel-probe.exe" "${PROBE_EXE}"
FunctionEnd

; --- the folder ---------------------------------------------------------------------------------
Function CheckFolder
    ${IfNot} ${FileExists} "$INSTDIR\Tesk.exe"
        MessageBox MB_ICONQUESTION|MB_YESNO "$(NoTesk)" IDYES +2
        Abort
        StrCpy $Force 1
    ${EndIf}
FunctionEnd

; --- the sources the manager lists now, and the page that offers them ---------------------------
; $SourceNames: the probe's --names output with CR LF as LF; empty when it lists none or fails.
Function ListSources
    nsExec::ExecToStack '"$PLUGINSDIR\Quorvel-probe.exe" --names'
    Pop $R0
    Pop $R1
    StrCpy $SourceNames ""
    ${If} $R0 != 0
        ${Log} "the sources cannot be listed (quorvel-probe status $R0): $R1"
        Return
    ${EndIf}
    StrCpy $R2 0
    ${Do}
        StrCpy $R3 $R1 1 $R2
        ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
        ${If} $R3 != "$\r"
            StrCpy $SourceNames "$SourceNames$R3"
        ${EndIf}
        IntOp $R2 $R2 + 1
    ${Loop}
FunctionEnd

; The first line of $R0 into $R1, $R0 keeping the rest.
Function NextLine
    Push $R2
    Push $R3
    StrCpy $R1 ""
    ${Do}
        StrCpy $R2 $R0 1
        ${IfThen} $R2 == "" ${|} ${ExitDo} ${|}
        StrCpy $R0 $R0 "" 1
        ${IfThen} $R2 == "$\n" ${|} ${ExitDo} ${|}
        StrCpy $R1 "$R1$R2"
    ${Loop}
    Pop $R3
    Pop $R2
FunctionEnd

Function SettingsPage
    ${If} ${FileExists} "$INSTDIR\tesk.ini"
        Abort  ; kept as it is: nothing to ask
    ${EndIf}
    Call ListSources
    !insertmacro MUI_HEADER_TEXT "$(SettingsTitle)" "$(SettingsSubtitle)"
    nsDialogs::Create 1018
    Pop $R9
    ${If} $SourceNames == ""
        ${NSD_CreateLabel} 0 0 100% 24u "$(NoSourceLabel)"
        Pop $R9
        ${NSD_CreateText} 0 26u 100% 12u ""
        Pop $SourceList
    ${Else}
        ${NSD_CreateLabel} 0 0 100% 24u "$(SourceLabel)"
        Pop $R9
        ${NSD_CreateDropList} 0 26u 100% 80u ""
        Pop $SourceList
        StrCpy $R0 $SourceNames
        ${Do}
            Call NextLine
            ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
            ${NSD_CB_AddString} $SourceList $R1
        ${Loop}
        SendMessage $SourceList ${CB_SETCURSEL} 0 0
    ${EndIf}
    ${NSD_CreateLabel} 0 50u 100% 12u "$(LanguageLabel)"
    Pop $R9
    ${NSD_CreateRadioButton} 10u 64u 45% 12u "English"
    Pop $EnglishButton
    ${NSD_CreateRadioButton} 55% 64u 45% 12u "Français"
    Pop $R9
    ${If} $LogLanguage == "ANG"
        ${NSD_Check} $EnglishButton
    ${Else}
        ${NSD_Check} $R9
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function SettingsPageLeave
    ${NSD_GetText} $SourceList $Source
    StrCpy $SourceGiven 1
    ${NSD_GetState} $EnglishButton $R0
    ${If} $R0 == ${BST_CHECKED}
        StrCpy $LogLanguage "ANG"
    ${Else}
        StrCpy $LogLanguage "FRA"
    ${EndIf}
FunctionEnd

; --- the settings file --------------------------------------------------------------------------
; Writes tesk.ini from $Source and $LogLanguage, only when the folder has none. Silent and without
; /SOURCE=, the first listed source is taken.
Function WriteSettings
    ${If} ${FileExists} "$INSTDIR\tesk.ini"
        ${Log} "tesk.ini is there: kept as it is"
        Return
    ${EndIf}
    ${If} $SourceGiven != 1
        Call ListSources
        StrCpy $R0 $SourceNames
        Call NextLine
        StrCpy $Source $R1
        ${If} $Source == ""
            ${Log} "no TWAIN source is listed now: ScanSource is left empty, and Quorvel watches the first source listed; set it in tesk.ini"
        ${Else}
            ${Log} "the first listed source taken: $Source"
        ${EndIf}
    ${EndIf}
    ; A line break would end the value and start another setting.
    ${If} $Source != ""
        Push $Source
        Call HasLineBreak
        Pop $R0
        ${If} $R0 == 1
            ${Fail} ${EXIT_USAGE} "$(BadSource)"
        ${EndIf}
    ${EndIf}
    ClearErrors
    FileOpen $R0 "$INSTDIR\tesk.ini" w
    ${If} ${Errors}
        ${Fail} ${EXIT_FAILED} "tesk.ini cannot be written in $INSTDIR"
    ${EndIf}
    FileWrite $R0 "ScanSource=$Source$\r$\n"
    FileWrite $R0 "langue=$LogLanguage$\r$\n"
    FileClose $R0
    ${Log} "tesk.ini written: ScanSource=$Source, langue=$LogLanguage"
FunctionEnd

; 1 on the stack when the text on the stack holds CR or LF, else 0.
Function HasLineBreak
    Exch $R0
    Push $R1
    Push $R2
    StrCpy $R2 0
    ${Do}
        StrCpy $R1 $R0 1 $R2
        ${If} $R1 == ""
            StrCpy $R0 0
            ${ExitDo}
        ${ElseIf} $R1 == "$\r"
        ${OrIf} $R1 == "$\n"
            StrCpy $R0 1
            ${ExitDo}
        ${EndIf}
        IntOp $R2 $R2 + 1
    ${Loop}
    Pop $R2
    Pop $R1
    Exch $R0
FunctionEnd

; --- the installation ---------------------------------------------------------------------------
; Stops a running keeper of this folder, and its watcher, before their files are replaced.
Function StopKeeper
    ${If} ${FileExists} "$INSTDIR\Quorvel-keeper.exe"
        nsExec::ExecToStack '"$INSTDIR\Quorvel-keeper.exe" --stop'
        Pop $R0
        Pop $R1
        ${Log} "Quorvel-keeper.exe --stop: status $R0"
    ${EndIf}
FunctionEnd

!macro InstallProgram source name
    ClearErrors
    File "/oname=$INSTDIR\${name}" "${source}"
    ${If} ${Errors}
        ${Fail} ${EXIT_FAILED} "$INSTDIR\${name} cannot be written (is it running?)"
    ${EndIf}
!macroend

Section "Quorvel" SecMain
    SectionIn RO
    ${Log} "folder: $INSTDIR"
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        ${Fail} ${EXIT_FAILED} "there is no folder $INSTDIR"
    ${EndIf}
    ${IfNot} ${FileExists} "$INSTDIR\Tesk.exe"
        ${If} $Force != 1
            ${Fail} ${EXIT_NO_TESK} "there is no Tesk.exe in $INSTDIR (/FORCE installs all the same)"
        ${EndIf}
        ${Log} "no Tesk.exe in the folder: installed all the same"
    ${EndIf}
    SetOutPath "$INSTDIR"
    Call StopKeeper
    !insertmacro InstallProgram "${QUORVEL_EXE}" "Quorvel.exe"
    !insertmacro InstallProgram "${KEEPER_EXE}" "Quorvel-keeper.exe"
    !insertmacro InstallProgram "${PROBE_EXE}" "Quorvel-probe.exe"
    !insertmacro InstallProgram "${README_TXT}" "README.txt"
    ClearErrors
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ${If} ${Errors}
        ${Fail} ${EXIT_FAILED} "$INSTDIR\uninstall.exe cannot be written"
    ${EndIf}
    ${Log} "programs installed"

    Call WriteSettings

    ; The keeper at every login, in the folder, with the watcher's loop argument.
    CreateShortCut "$SMSTARTUP\${SHORTCUT}" "$INSTDIR\Quorvel-keeper.exe" "x" \
        "$INSTDIR\Quorvel.exe" 0 SW_SHOWNORMAL "" "Quorvel"
    ${Log} "shortcut: $SMSTARTUP\${SHORTCUT}"

    ${GetSize} "$INSTDIR" "/M=Quorvel*.exe /S=0K /G=0" $R0 $R1 $R2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvel.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${Log} "uninstall entry written (all users: $AllUsers)"
    ; The source of the keeper's events in the Application log, its messages in the keeper
    ; (machine-wide: written only when the installer runs as an administrator).
    WriteRegExpandStr HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel" "EventMessageFile" "$INSTDIR\Quorvel-keeper.exe"
    WriteRegDWORD HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel" "TypesSupported" 7

    ${If} $NoStart != 1
        Exec '"$INSTDIR\Quorvel-keeper.exe" x'
        ${Log} "keeper started"
    ${EndIf}
    ${Log} "done"
    FileClose $SetupLog
    StrCpy $SetupLog ""
SectionEnd

; --- the uninstaller ----------------------------------------------------------------------------
Function un.onInit
    ; The machine's entry when it names this folder, else the user's.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ${If} ${FileExists} "$INSTDIR\Quorvel-keeper.exe"
        nsExec::ExecToStack '"$INSTDIR\Quorvel-keeper.exe" --stop'
        Pop $R0
        Pop $R1
        DetailPrint "Quorvel-keeper.exe --stop: status $R0"
    ${EndIf}
    Delete "$INSTDIR\Quorvel.exe"
    Delete "$INSTDIR\Quorvel-keeper.exe"
    Delete "$INSTDIR\Quorvel-probe.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\quorvel-keeper.log"
    Delete "$INSTDIR\quorvel-keeper.lock"
    Delete "$SMSTARTUP\${SHORTCUT}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ; The event source, when it names this folder's keeper (another folder's install keeps it).
    ReadRegStr $R0 HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel" "EventMessageFile"
    ${If} $R0 == "$INSTDIR\Quorvel-keeper.exe"
        DeleteRegKey HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel"
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    ; Only when nothing else is left: tesk.ini, Tesk.exe and the step logs keep it otherwise.
    RMDir "$INSTDIR"
SectionEnd
