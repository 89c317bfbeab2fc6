; The Quorvel installer: puts Quorvel.exe, Quorvel-keeper.exe and Quorvel-probe.exe into the
; folder that holds Tesk.exe, writes a tesk.ini there when there is none, starts the keeper at
; every login from a Startup-folder shortcut, and registers an uninstaller. Built by
; `cmake --build --preset windows --target installer`, which passes the defines below.
;
; It carries the 32-bit and the 64-bit programs and installs one build, under the same names. A
; scanner's TWAIN driver is seen only by programs of its own bitness, so on 64-bit Windows the
; installer lists the sources with both probes (the 32-bit one through TWAIN_32.DLL, the 64-bit
; one through TWAINDSM.DLL when it is installed) and installs the build whose probe lists the
; source that ScanSource names: the 32-bit one when both or neither list it. On 32-bit Windows,
; the 32-bit programs. /ARCH= forces one.
;
; Silent:  quorvel-<version>-setup.exe /S [/SOURCE=name] [/LANG=ANG|FRA] [/ARCH=32|64] [/FORCE]
;          [/NOSTART] /D=folder
; Exit status: 0 installed; 1 the folder cannot be used or a file cannot be written;
; 2 a command line it does not understand, or /ARCH=64 on 32-bit Windows; 3 no Tesk.exe in the
; folder (without /FORCE).
; Every run writes its steps and, on failure, the reason to %TEMP%\quorvel-setup.log, in the
; installer's language.
;
; An existing tesk.ini is never opened for writing, and Tesk.exe and the step logs are never
; touched.
;
; A source name, from the command line or the list, is only ever written into tesk.ini as
; data; no command line is built from it.
;
; An all-users install (run as an administrator) starts the keeper at every user's login, from
; a folder that every user who scans may write. So the programs, the uninstaller and the README
; get permissions only administrators may change (`Quorvel-keeper.exe --protect-programs`, run
; from the installer's own copy, never from the folder). When they cannot be, no Startup
; shortcut is made, not even the administrator's own (anyone could change what it starts), and
; the setup log and the last page say so.
;
; Defines: VERSION, OUTFILE, README_TXT; the 32-bit programs QUORVEL_EXE, KEEPER_EXE, PROBE_EXE;
; the 64-bit ones QUORVEL64_EXE, KEEPER64_EXE, PROBE64_EXE.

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
!include x64.nsh

!define PRODUCT "Quorvel"
!define PUBLISHER "Lorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
!define SHORTCUT "Quorvel.lnk"
!define DEFAULT_FOLDER "C:\Tesk"
!define EXIT_FAILED 1
!define EXIT_USAGE 2
!define EXIT_NO_TESK 3

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_FOLDER}"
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
Var SourceList      ; the custom page's drop-down list, or its text box when nothing is listed
Var EnglishButton
Var ArchGiven       ; 32 or 64 from /ARCH=, else empty
Var Build           ; 32 or 64: the programs installed
Var PreviousBuild   ; 32 or 64: the programs found in the folder, else empty
Var Listed          ; 1 once the sources are listed
Var Names32         ; the sources the 32-bit probe lists, one a line
Var Names64         ; the sources the 64-bit probe lists, one a line; empty on 32-bit Windows
Var PageNames       ; the names of the drop-down list's entries, one a line, in its order
Var ChoiceName      ; the ScanSource the build is chosen for
Var FileName        ; a file a message names
Var Protected       ; 1: an all-users install whose programs only administrators may change
Var ProtectError    ; why they could not be, as the step said
Var SafetyNote      ; what the last page says of it

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderText)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
Page custom SettingsPage SettingsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(MUI_TEXT_FINISH_INFO_TEXT)$\r$\n$\r$\n$SafetyNote"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback; otherwise the system's own is taken.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

!include "${__FILEDIR__}/quorvel-texts.nsh"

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
    ${Log} "$(ErrorLine)${reason}"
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
                ${Fail} ${EXIT_USAGE} "$(BadLanguage)"
            ${EndIf}
        ${ElseIf} $R3 == "/ARCH="
            StrCpy $ArchGiven $R1 "" 6
            ${If} $ArchGiven S!= "32"
            ${AndIf} $ArchGiven S!= "64"
                ${Fail} ${EXIT_USAGE} "$(BadArch)"
            ${EndIf}
        ${ElseIf} $R1 == "/FORCE"
            StrCpy $Force 1
        ${ElseIf} $R1 == "/NOSTART"
            StrCpy $NoStart 1
        ${ElseIf} $R1 == "/S"
        ${ElseIf} $R1 == "/NCRC"
        ${Else}
            StrCpy $R2 $R1 3
            ${If} $R2 != "/D="
                ${Fail} ${EXIT_USAGE} "$(UnknownArgument)"
            ${EndIf}
        ${EndIf}
    ${Loop}
FunctionEnd

Function .onInit
    FileOpen $SetupLog "$TEMP\quorvel-setup.log" w
    ${Log} "$(SetupLine)"
    StrCpy $Force 0
    StrCpy $NoStart 0
    StrCpy $SourceGiven 0
    StrCpy $LogLanguage ""
    StrCpy $ArchGiven ""
    StrCpy $Listed 0
    Call ReadCommandLine
    ${If} $ArchGiven == 64
    ${AndIfNot} ${RunningX64}
        ${Fail} ${EXIT_USAGE} "$(NoWindows64)"
    ${EndIf}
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
    ; An installed copy: its folder is offered again, unless /D= named one (NSIS takes /D= off
    ; the command line, so only a folder other than the default shows it).
    ${IfNot} ${Silent}
    ${AndIf} $INSTDIR == "${DEFAULT_FOLDER}"
        ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${IfThen} $R0 != "" ${|} StrCpy $INSTDIR $R0 ${|}
    ${EndIf}
    InitPluginsDir
    File "/oname=$PLUGINSDIR\Quorvel-probe.exe" "${PROBE_EXE}"
    File "/oname=$PLUGINSDIR\Quorvel-keeper.exe" "${KEEPER_EXE}"
    ${If} ${RunningX64}
        File "/oname=$PLUGINSDIR\Quorvel-probe64.exe" "${PROBE64_EXE}"
    ${EndIf}
FunctionEnd

; --- the folder ---------------------------------------------------------------------------------
; Leaving the folder page: a folder that is not there is refused at once, in the installer's
; language, rather than at the end; one without Tesk.exe is taken only when the user says so,
; and No is the default answer.
Function CheckFolder
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        MessageBox MB_ICONEXCLAMATION|MB_OK "$(NoFolderBox)"
        Abort
    ${EndIf}
    ${IfNot} ${FileExists} "$INSTDIR\Tesk.exe"
        MessageBox MB_ICONQUESTION|MB_YESNO|MB_DEFBUTTON2 "$(NoTesk)" IDYES +2
        Abort
        StrCpy $Force 1
    ${EndIf}
FunctionEnd

; --- the sources the managers list now ----------------------------------------------------------
; The first line of $R0 into $R1, $R0 keeping the rest.
Function NextLine
    Push $R2
    StrCpy $R1 ""
    ${Do}
        StrCpy $R2 $R0 1
        ${IfThen} $R2 == "" ${|} ${ExitDo} ${|}
        StrCpy $R0 $R0 "" 1
        ${IfThen} $R2 == "$\n" ${|} ${ExitDo} ${|}
        StrCpy $R1 "$R1$R2"
    ${Loop}
    Pop $R2
FunctionEnd

; The product names the probe $0 lists, one a line ending in LF, into $1; empty when it lists
; none or fails, and then the log says why. $2 is its bitness, for the log.
Function ProbeNames
    nsExec::ExecToStack '"$0" --names'
    Pop $R0
    Pop $R1
    StrCpy $1 ""
    ${If} $R0 != 0
        ${Log} "$(CannotList)"
        Return
    ${EndIf}
    StrCpy $R2 0
    ${Do}
        StrCpy $R3 $R1 1 $R2
        ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
        ${If} $R3 != "$\r"
            StrCpy $1 "$1$R3"
        ${EndIf}
        IntOp $R2 $R2 + 1
    ${Loop}
FunctionEnd

; $R0: 1 when the 64-bit TWAIN 2 manager is in the system folder, which this 32-bit installer
; sees only with redirection off; else 0.
Function HasManager64
    ${DisableX64FSRedirection}
    StrCpy $R0 0
    ${IfThen} ${FileExists} "$SYSDIR\TWAINDSM.DLL" ${|} StrCpy $R0 1 ${|}
    ${EnableX64FSRedirection}
FunctionEnd

; $Names32 and $Names64, once: the 64-bit probe only on 64-bit Windows with the TWAIN 2 manager
; in the system folder.
Function ListSources
    ${IfThen} $Listed == 1 ${|} Return ${|}
    StrCpy $Listed 1
    StrCpy $0 "$PLUGINSDIR\Quorvel-probe.exe"
    StrCpy $2 32
    Call ProbeNames
    StrCpy $Names32 $1
    StrCpy $Names64 ""
    ${IfNot} ${RunningX64}
        Return
    ${EndIf}
    Call HasManager64
    ${If} $R0 != 1
        ${Log} "$(NoManager64)"
        Return
    ${EndIf}
    StrCpy $0 "$PLUGINSDIR\Quorvel-probe64.exe"
    StrCpy $2 64
    Call ProbeNames
    StrCpy $Names64 $1
FunctionEnd

; How the watcher's selection by name meets the list $0 (one name a line) for the name $1, into
; $2: 2 a listed name equals it, letter case aside; 1 one of the two is a prefix of the other;
; 0 neither. An empty name meets nothing.
Function MatchName
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    StrCpy $2 0
    StrLen $R2 $1
    StrCpy $R0 $0
    ${DoUntil} $R0 == ""
        Call NextLine
        ${If} $R1 == $1
        ${AndIf} $R2 > 0
            StrCpy $2 2
            ${ExitDo}
        ${EndIf}
        StrLen $R3 $R1
        ${IfThen} $R2 < $R3 ${|} StrCpy $R3 $R2 ${|}
        ${If} $R3 > 0
            StrCpy $R4 $R1 $R3
            StrCpy $R5 $1 $R3
            ${IfThen} $R4 == $R5 ${|} StrCpy $2 1 ${|}
        ${EndIf}
    ${Loop}
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; --- the page that offers them ------------------------------------------------------------------
; One drop-down entry per name: "name (32-bit driver)", "(64-bit driver)", or both drivers when
; both probes list it; $PageNames keeps the names in the entries' order.
!macro AddSourceEntry name driver
    ${NSD_CB_AddString} $SourceList "${name}  (${driver})"
    StrCpy $PageNames "$PageNames${name}$\n"
!macroend

Function FillSourceList
    StrCpy $PageNames ""
    StrCpy $R0 $Names32
    ${DoUntil} $R0 == ""
        Call NextLine
        StrCpy $0 $Names64
        StrCpy $1 $R1
        Call MatchName
        ${If} $2 == 2
            !insertmacro AddSourceEntry $R1 "$(DriverBoth)"
        ${Else}
            !insertmacro AddSourceEntry $R1 "$(Driver32)"
        ${EndIf}
    ${Loop}
    StrCpy $R0 $Names64
    ${DoUntil} $R0 == ""
        Call NextLine
        StrCpy $0 $Names32
        StrCpy $1 $R1
        Call MatchName
        ${If} $2 != 2
            !insertmacro AddSourceEntry $R1 "$(Driver64)"
        ${EndIf}
    ${Loop}
FunctionEnd

Function SettingsPage
    ${If} ${FileExists} "$INSTDIR\tesk.ini"
        Abort  ; kept as it is: nothing to ask
    ${EndIf}
    Call ListSources
    !insertmacro MUI_HEADER_TEXT "$(SettingsTitle)" "$(SettingsSubtitle)"
    nsDialogs::Create 1018
    Pop $R9
    StrCpy $PageNames ""
    ${If} $Names32 == ""
    ${AndIf} $Names64 == ""
        ${NSD_CreateLabel} 0 0 100% 24u "$(NoSourceLabel)"
        Pop $R9
        ${NSD_CreateText} 0 26u 100% 12u ""
        Pop $SourceList
    ${Else}
        ${NSD_CreateLabel} 0 0 100% 24u "$(SourceLabel)"
        Pop $R9
        ${NSD_CreateDropList} 0 26u 100% 80u ""
        Pop $SourceList
        Call FillSourceList
        SendMessage $SourceList ${CB_SETCURSEL} 0 0
    ${EndIf}
    ${If} ${RunningX64}
        ${NSD_CreateLabel} 0 44u 100% 20u "$(BuildNote)"
        Pop $R9
    ${EndIf}
    ${NSD_CreateLabel} 0 68u 100% 12u "$(LanguageLabel)"
    Pop $R9
    ${NSD_CreateRadioButton} 10u 82u 45% 12u "English"
    Pop $EnglishButton
    ${NSD_CreateRadioButton} 55% 82u 45% 12u "Français"
    Pop $R9
    ${If} $LogLanguage == "ANG"
        ${NSD_Check} $EnglishButton
    ${Else}
        ${NSD_Check} $R9
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function SettingsPageLeave
    ${If} $PageNames == ""
        ${NSD_GetText} $SourceList $Source
    ${Else}
        SendMessage $SourceList ${CB_GETCURSEL} 0 0 $R2
        StrCpy $R0 $PageNames
        StrCpy $R1 ""
        ${For} $R3 0 $R2
            Call NextLine
        ${Next}
        StrCpy $Source $R1
    ${EndIf}
    StrCpy $SourceGiven 1
    ${NSD_GetState} $EnglishButton $R0
    ${If} $R0 == ${BST_CHECKED}
        StrCpy $LogLanguage "ANG"
    ${Else}
        StrCpy $LogLanguage "FRA"
    ${EndIf}
FunctionEnd

; --- which source, and which build --------------------------------------------------------------
; The ScanSource of the folder's tesk.ini into $ChoiceName, found as the watcher finds it: the
; first line whose name before "=" is ScanSource, letter case aside.
Function ReadScanSource
    StrCpy $ChoiceName ""
    ClearErrors
    FileOpen $R0 "$INSTDIR\tesk.ini" r
    ${IfThen} ${Errors} ${|} Return ${|}
    ${Do}
        ClearErrors
        FileRead $R0 $R1
        ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
        ${Do}
            StrCpy $R2 $R1 1 -1
            ${If} $R2 != "$\r"
            ${AndIf} $R2 != "$\n"
                ${ExitDo}
            ${EndIf}
            StrCpy $R1 $R1 -1
        ${Loop}
        StrCpy $R2 $R1 11
        ${If} $R2 == "ScanSource="
            StrCpy $ChoiceName $R1 "" 11
            ${ExitDo}
        ${EndIf}
    ${Loop}
    FileClose $R0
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

; $ChoiceName: the existing tesk.ini's ScanSource; else $Source, which silent and without
; /SOURCE= is the first listed source (a 32-bit driver's before a 64-bit one's). A name that
; would not fit on one line of tesk.ini is refused before anything is installed.
Function ChooseSource
    ${If} ${FileExists} "$INSTDIR\tesk.ini"
        Call ReadScanSource
        Return
    ${EndIf}
    ${If} $SourceGiven != 1
        Call ListSources
        StrCpy $R0 $Names32
        Call NextLine
        ${If} $R1 == ""
            StrCpy $R0 $Names64
            Call NextLine
        ${EndIf}
        StrCpy $Source $R1
        ${If} $Source == ""
            ${Log} "$(NoSourceListed)"
        ${Else}
            ${Log} "$(FirstSourceTaken)"
        ${EndIf}
    ${EndIf}
    Push $Source
    Call HasLineBreak
    Pop $R0
    ${If} $R0 == 1
        ${Fail} ${EXIT_USAGE} "$(BadSource)"
    ${EndIf}
    StrCpy $ChoiceName $Source
FunctionEnd

; $Build: /ARCH= when given; 32 on 32-bit Windows; else the build whose probe lists
; $ChoiceName (a listed name equal to it before one that only shares a prefix), the 32-bit one
; when both or neither do. An empty ScanSource takes the first source listed, so the build of
; the first driver that lists any.
Function ChooseBuild
    ${If} $ArchGiven != ""
        StrCpy $Build $ArchGiven
        ${Log} "$(ArchForced)"
        ${If} $Build == 64
            Call HasManager64
            ${IfThen} $R0 != 1 ${|} ${Log} "$(NoManagerForced64)" ${|}
        ${EndIf}
        Return
    ${EndIf}
    ${IfNot} ${RunningX64}
        StrCpy $Build 32
        ${Log} "$(Windows32)"
        Return
    ${EndIf}
    Call ListSources
    ${If} $ChoiceName == ""
        StrCpy $Build 32
        ${If} $Names32 == ""
        ${AndIf} $Names64 != ""
            StrCpy $Build 64
        ${EndIf}
        ${Log} "$(EmptyNameBuild)"
        Return
    ${EndIf}
    StrCpy $1 $ChoiceName
    StrCpy $0 $Names32
    Call MatchName
    StrCpy $3 $2
    StrCpy $0 $Names64
    Call MatchName
    ; $3: how the 32-bit list meets the name, $2: the 64-bit one
    ${If} $3 == 0
    ${AndIf} $2 == 0
        StrCpy $Build 32
        ${Log} "$(SourceNeither)"
    ${ElseIf} $2 > $3
        StrCpy $Build 64
        ${Log} "$(Source64)"
    ${ElseIf} $2 > 0
        StrCpy $Build 32
        ${Log} "$(SourceBoth)"
    ${Else}
        StrCpy $Build 32
        ${Log} "$(Source32)"
    ${EndIf}
FunctionEnd

; The bitness of the program $0 from its PE header's machine field into $1: 32, 64, or empty
; when it is missing or neither.
Function ProgramBits
    StrCpy $1 ""
    ClearErrors
    FileOpen $R0 $0 r
    ${IfThen} ${Errors} ${|} Return ${|}
    FileSeek $R0 60 SET  ; e_lfanew, the offset of "PE\0\0"
    StrCpy $R1 0
    ${For} $R3 0 3
        FileReadByte $R0 $R2
        IntOp $R4 $R3 * 8
        IntOp $R2 $R2 << $R4
        IntOp $R1 $R1 | $R2
    ${Next}
    IntOp $R1 $R1 + 4  ; the machine field follows the signature
    FileSeek $R0 $R1 SET
    FileReadByte $R0 $R2
    FileReadByte $R0 $R3
    FileClose $R0
    ${If} $R2 == 76  ; 0x014C, x86
    ${AndIf} $R3 == 1
        StrCpy $1 32
    ${ElseIf} $R2 == 100  ; 0x8664, x86-64
    ${AndIf} $R3 == 134
        StrCpy $1 64
    ${EndIf}
FunctionEnd

; --- the settings file --------------------------------------------------------------------------
; Writes tesk.ini from $Source and $LogLanguage, only when the folder has none.
Function WriteSettings
    ${If} ${FileExists} "$INSTDIR\tesk.ini"
        ${Log} "$(KeptSettings)"
        Return
    ${EndIf}
    ClearErrors
    FileOpen $R0 "$INSTDIR\tesk.ini" w
    ${If} ${Errors}
        ${Fail} ${EXIT_FAILED} "$(CannotWriteSettings)"
    ${EndIf}
    FileWrite $R0 "ScanSource=$Source$\r$\n"
    FileWrite $R0 "langue=$LogLanguage$\r$\n"
    FileClose $R0
    ${Log} "$(SettingsWritten)"
FunctionEnd

; --- the installation ---------------------------------------------------------------------------
; Stops a running keeper of this folder, and its watcher, before their files are replaced. The
; installer's own keeper does it, naming the folder: the copy in the folder may have been replaced
; by anyone who can write there, and the installer may run as an administrator.
Function StopKeeper
    ${If} ${FileExists} "$INSTDIR\Quorvel-keeper.exe"
        nsExec::ExecToStack '"$PLUGINSDIR\Quorvel-keeper.exe" "--folder=$INSTDIR" --stop'
        Pop $R0
        Pop $R1
        ${Log} "$(KeeperStop)"
    ${EndIf}
FunctionEnd

!macro InstallProgram source name
    ClearErrors
    File "/oname=$INSTDIR\${name}" "${source}"
    ${If} ${Errors}
        StrCpy $FileName "$INSTDIR\${name}"
        ${Fail} ${EXIT_FAILED} "$(CannotWrite)"
    ${EndIf}
!macroend

; Both builds' programs have the same names, so the build installed replaces the other's.
Function InstallPrograms
    ${If} $Build == 64
        !insertmacro InstallProgram "${QUORVEL64_EXE}" "Quorvel.exe"
        !insertmacro InstallProgram "${KEEPER64_EXE}" "Quorvel-keeper.exe"
        !insertmacro InstallProgram "${PROBE64_EXE}" "Quorvel-probe.exe"
    ${Else}
        !insertmacro InstallProgram "${QUORVEL_EXE}" "Quorvel.exe"
        !insertmacro InstallProgram "${KEEPER_EXE}" "Quorvel-keeper.exe"
        !insertmacro InstallProgram "${PROBE_EXE}" "Quorvel-probe.exe"
    ${EndIf}
    !insertmacro InstallProgram "${README_TXT}" "README.txt"
FunctionEnd

Function WriteUninstallerFile
    ClearErrors
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ${If} ${Errors}
        ${Fail} ${EXIT_FAILED} "$(CannotWriteUninstaller)"
    ${EndIf}
FunctionEnd

; --- an all-users install -----------------------------------------------------------------------
; The lines of the step's output $R1 that are not "protected ..." into $ProtectError, "; "
; between them.
Function ReadProtectError
    StrCpy $ProtectError ""
    StrCpy $R0 $R1
    ${DoUntil} $R0 == ""
        Call NextLine
        StrCpy $R2 $R1 -1
        StrCpy $R3 $R1 1 -1
        ${IfThen} $R3 == "$\r" ${|} StrCpy $R1 $R2 ${|}
        StrCpy $R3 $R1 10
        ${If} $R1 != ""
        ${AndIf} $R3 != "protected "
            ${IfThen} $ProtectError != "" ${|} StrCpy $ProtectError "$ProtectError; " ${|}
            StrCpy $ProtectError "$ProtectError$R1"
        ${EndIf}
    ${Loop}
FunctionEnd

; On an all-users install, upgrade or repair: the programs, the uninstaller and the README get
; permissions only administrators may change, from the installer's own copy of the keeper (the
; folder's could have been replaced by anyone who writes there). $Protected 1 when they did.
Function ProtectPrograms
    StrCpy $Protected 0
    StrCpy $SafetyNote ""
    ${IfThen} $AllUsers != 1 ${|} Return ${|}
    nsExec::ExecToStack '"$PLUGINSDIR\Quorvel-keeper.exe" --protect-programs "$INSTDIR"'
    Pop $R0
    Pop $R1
    ${If} $R0 == 0
        StrCpy $Protected 1
        ; Written again over their protected selves (which keep their permissions): what anyone
        ; who writes the folder put in their place before they were protected is gone.
        Call InstallPrograms
        Call WriteUninstallerFile
        ${Log} "$(ProgramsProtected)"
        StrCpy $SafetyNote "$(ProtectedNote)"
        Return
    ${EndIf}
    Push $R0
    Call ReadProtectError
    Pop $R0
    ${IfThen} $ProtectError == "" ${|} StrCpy $ProtectError "status $R0" ${|}
    ${Log} "$(NotProtected)"
    StrCpy $SafetyNote "$(NotProtectedNote)"
FunctionEnd

; The keeper at every login, in the folder, with the watcher's loop argument: the current
; user's, or every user's when the programs are protected. An administrator's install whose
; programs could not be protected gets none (the administrator's own login would run what any
; user may change), and one of an earlier install goes.
Function CreateStartupShortcut
    ${If} $AllUsers == 1
    ${AndIf} $Protected != 1
        Delete "$SMSTARTUP\${SHORTCUT}"
        ${Log} "$(NoShortcutLine)"
        Return
    ${EndIf}
    CreateShortCut "$SMSTARTUP\${SHORTCUT}" "$INSTDIR\Quorvel-keeper.exe" "x" \
        "$INSTDIR\Quorvel.exe" 0 SW_SHOWNORMAL "" "Quorvel"
    ${Log} "$(ShortcutLine)"
FunctionEnd

Section "Quorvel" SecMain
    SectionIn RO
    ${Log} "$(FolderLine)"
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        ${Fail} ${EXIT_FAILED} "$(NoFolder)"
    ${EndIf}
    ${IfNot} ${FileExists} "$INSTDIR\Tesk.exe"
        ${If} $Force != 1
            ${Fail} ${EXIT_NO_TESK} "$(NoTeskRefused)"
        ${EndIf}
        ${Log} "$(NoTeskForced)"
    ${EndIf}
    SetOutPath "$INSTDIR"
    Call ChooseSource
    Call ChooseBuild
    StrCpy $0 "$INSTDIR\Quorvel.exe"
    Call ProgramBits
    StrCpy $PreviousBuild $1
    Call StopKeeper
    Call InstallPrograms
    ${If} $PreviousBuild != ""
    ${AndIf} $PreviousBuild != $Build
        ${Log} "$(BuildSwitched)"
    ${EndIf}
    Call WriteUninstallerFile
    ${Log} "$(ProgramsInstalled)"
    Call ProtectPrograms

    Call WriteSettings
    Call CreateStartupShortcut

    ${GetSize} "$INSTDIR" "/M=Quorvel*.exe /S=0K /G=0" $R0 $R1 $R2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "$(EntryName)"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvel.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${Log} "$(EntryWritten)"
    ; The source of the keeper's events in the Application log, its messages in the keeper
    ; (machine-wide: written only when the installer runs as an administrator).
    WriteRegExpandStr HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel" "EventMessageFile" "$INSTDIR\Quorvel-keeper.exe"
    WriteRegDWORD HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Quorvel" "TypesSupported" 7

    ; Not an administrator's keeper from programs anyone may change.
    ${If} $NoStart != 1
    ${AndIf} $Protected == $AllUsers
        Exec '"$INSTDIR\Quorvel-keeper.exe" x'
        ${Log} "$(KeeperStarted)"
    ${EndIf}
    ${Log} "$(Done)"
    FileClose $SetupLog
    StrCpy $SetupLog ""
SectionEnd

; --- the uninstaller ----------------------------------------------------------------------------
Function un.onInit
    ; The machine's entry when it names this folder, else the user's. An all-users install is
    ; removed by an administrator only: its programs and its entry are the administrators' to
    ; change, and a user's attempt would leave it half removed.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
        UserInfo::GetAccountType
        Pop $R1
        ${If} $R1 != "Admin"
            MessageBox MB_ICONSTOP|MB_OK "$(UninstallAsAdmin)" /SD IDOK
            SetErrorLevel ${EXIT_FAILED}
            Quit
        ${EndIf}
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; Either build: their programs have the same names.
Section "Uninstall"
    ${If} ${FileExists} "$INSTDIR\Quorvel-keeper.exe"
        nsExec::ExecToStack '"$INSTDIR\Quorvel-keeper.exe" --stop'
        Pop $R0
        Pop $R1
        DetailPrint "$(KeeperStop)"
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
