/*
 * Defines every user-visible message once, as an X-macro list of key and English text, and expands
 * that list several ways: into the TQVXMsg enumerators, into MessageCount, and, in messages.cpp,
 * into the array of keys and defaults. Because all of these come from one list, an enumerator's
 * value is its position, and that position indexes both the default array and the table's text
 * array. TQVXMessageTable holds the current texts: construction fills in the defaults, Load
 * overlays the values found in a language file, and Reset restores the defaults. Msg reads from
 * the single shared table that Messages returns.
 */
#pragma once
// The message table: the named user messages with their built-in English texts,
// replaced by the texts of the interface language file.

#include <QString>

#include <array>

// Declared by name only, because Load takes the language file by reference; code that calls Load
// needs the full languagefile.h.
class TQVXLanguageFile;

// X(key, default text) for every entry, in the table's order.
#define QUIVEX_MESSAGE_TABLE(X)                                                                                        \
    X(StrModified, "Modified")                                                                                         \
    X(StrSaved, "Saved")                                                                                               \
    X(StrReadOnly, "ReadOnly")                                                                                         \
    X(StrInsert, "Insert")                                                                                             \
    X(StrOverwrite, "Overwrite")                                                                                       \
    X(StrDoYouWantToOverw, "Do you want to overwrite this file?")                                                      \
    X(StrDoYouWantToSave, "Do you want to save changes to")                                                            \
    X(StrPleaseEnterText, "Please, enter text!")                                                                       \
    X(StrSearchText, "Search text '")                                                                                  \
    X(StrNotFound, "' not found!")                                                                                     \
    X(StrCantReplaceAnEmp, "Can't replace an empty text!")                                                             \
    X(StrCouldNotBeRepla, "' could not be replaced!")                                                                  \
    X(StrEnterLine, "Enter line #...")                                                                                 \
    X(StrEnterNumberOfLine, "Enter number of line:")                                                                   \
    X(StrYouEnteredWrongVa, "You entered wrong value")                                                                 \
    X(StrAlreadyRunning, "The command interperter is already running. Please, terminate it before the execution.")     \
    X(StrSimpleModeOnly, "Please, switch to simple mode.")                                                             \
    X(StrProfModeOnly, "Please, switch to professional mode.")                                                         \
    X(StrThereAreNoPrinters, "No printers found. Possibly, you haven't selected the default printer for your system.") \
    X(StrCancelUpdate, "Do you really want to cancel the update?")                                                     \
    X(Msg_FormatVersionIsTooHigh,                                                                                      \
      "Format version is too high. Some data from this file might be lost in this version of Quivex. Please, get "     \
      "the latest version of Quivex from our Web site to load this file properly.")                                    \
    X(Msg_CommandTooltipsXMLFormatError,                                                                               \
      "The file specified is not a valid Quivex XML file with command tooltips and descriptions.")                     \
    X(Msg_AreYouSureWantToDelete, "Really remove this set of commands from list?")                                     \
    X(Msg_AreYouSureWantToClear, "Really clear list of commands sets?")                                                \
    X(Msg_RestartQuivex, "Please, restart Quivex to apply changes.")                                                   \
    X(Msg_CannotDeleteStdCmdFile,                                                                                      \
      "This file is required for Quivex to work correctly and cannot be removed from the list.")                       \
    X(Msg_UnknownLanguage, "Unknown Language")                                                                         \
    X(Msg_UnknownTranslator, "Unknown Translator")                                                                     \
    X(Msg_NotAvailable, "Not Available")                                                                               \
    X(Msg_LanguageSettingsNotSaved, "The language settings could not be saved. They apply until Quivex ends.")         \
    X(Msg_OpenCommandSetTitle, "Open Command Tooltips XML File")                                                       \
    X(Msg_OpenCommandSetFilter, "Quivex XML Command Tooltips File|*.xml|All Files|*.*")                                \
    X(Msg_DialogOpen, "Open")                                                                                          \
    X(Msg_DialogSaveAs, "Save As")                                                                                     \
    X(Msg_DialogFileToBeUsed, "File to be used")                                                                       \
    X(Msg_DialogBrowseForFolder, "Browse for Folder")                                                                  \
    X(Msg_FilterBatchFiles, "Batch Files (*.bat; *.cmd)|*.bat;*.cmd|All Files|*.*")                                    \
    X(Msg_FilterBatchScripts, "Batch Scripts|*.bat;*.cmd|All files (*.*)|*.*")                                         \
    X(Msg_FilterAllFiles, "All files (*.*)|*.*")                                                                       \
    X(Msg_FilterAnyFile, "All Files|*.*")                                                                              \
    X(Msg_FilterExecutables, "Executable files (*.exe)|*.exe|All files (*.*)|*.*")                                     \
    X(Msg_FilterLogFiles, "LOG files (*.log)|*.log|Text files (*.txt)|*.txt|All files (*.*)|*.*")                      \
    X(Msg_OptionsNotSaved, "The options could not be saved to \"%1\". They apply until Quivex ends.")                  \
    X(Msg_CodePagesNotConvertible, "The code pages %1 and %2 cannot be converted into each other on this system. "     \
                                   "Choose others in the Common Options.")                                             \
    X(Msg_AnotherCmdCaption, "Another Command")                                                                        \
    X(Msg_AnotherCmdPrompt, "Please, enter the full command text")                                                     \
    X(Msg_SearchStringIsEmpty, "Search string cannot be empty. Please enter text you want to find.")                   \
    X(Msg_NotFound, "Search string is not found.")                                                                     \
    X(Msg_EmailSendingFailed,                                                                                          \
      "Cannot send a letter. Please, try to send it via your personal mailer or a Web mail service.")                  \
    X(Msg_BugReportSent, "Thank you! Your bug report has been sent.")                                                  \
    X(Msg_DescribeProblemFirst, "Please, describe the problem first.")                                                 \
    X(Msg_BugReportAddressInvalid, "\"%1\" is not an e-mail address (such as name@example.com). Please, correct it "   \
                                   "or leave the box empty.")                                                          \
    X(Msg_ScreenNotCaptured, "The screen could not be captured.")                                                      \
    X(Msg_ErrorTextHappened, "There was an error during the execution of this program.")                               \
    X(Msg_ErrorTextUnstable, "The application might become unstable and even useless.")                                \
    X(Msg_ErrorTextSaveWork, "It's recommended that you save your work and close this application.")                   \
    X(Msg_ErrorHintCopy, "Use Ctrl+C to copy the report to the clipboard")                                             \
    X(Msg_ErrorHintSend, "Send bug report using default mail client")                                                  \
    X(Msg_ErrorHintDetails, "Show or hide additional information")                                                     \
    X(Msg_CrashReportOffer, "Quivex ended unexpectedly the last time it ran, and wrote a report to its error log. "    \
                            "Do you want to open the error log now?")                                                  \
    X(Msg_AreYouSureWantToExitWizard, "Are you sure you want to cancel and exit the wizard?")                          \
    X(Msg_AreYiuSureWantToRewrite, "Are you sure you want to rewrite the output file?")                                \
    X(Msg_PleaseFillOutputFileName, "Please fill the output file name.")                                               \
    X(Msg_DetailsOpen, "Details >>>")                                                                                  \
    X(Msg_DetailsClose, "Details <<<")                                                                                 \
    X(Msg_FeedCannotConnect, "Cannot connect to <a href=\"%1\">Quivex Web Site</a>.")                                  \
    X(Msg_UpdateDetailsNotAvailable, "Update details are not available.")                                              \
    X(Msg_AutomaticUpdateFailed, "Cannot perform automatic update. Please, check your connection to the Internet.")    \
    X(Msg_UpdateCheckFailed, "Cannot check for updates (%1). Please, check your connection to the Internet.")          \
    X(Msg_UpdateDownloadFailed, "The update could not be downloaded (%1). Please, try again later.")                   \
    X(Msg_UpdateNotVerified, "The downloaded update is not the one signed by the Quivex team, so it was deleted and "  \
                             "nothing was started. Please, try again later or get Quivex from its web site.")          \
    X(Msg_InstallerNotStarted, "The installer \"%1\" could not be started. Please, start it yourself.")                \
    X(Msg_OutputFileCannotBeRewritten,                                                                                 \
      "Output file is opened by another application and cannot be re-written. Please, choose another file.")           \
    X(Msg_ChooseFolder, "Please, choose the folder to add.")                                                           \
    X(Msg_ChooseFiles, "Please, choose the files to add.")                                                             \
    X(Msg_EnterPasswordFirst, "You should enter a password first.")                                                    \
    X(Msg_SameNameInPackage, "Two files would be stored in the EXE file under the same name \"%1\": %2 and %3. "       \
                             "Please, remove one of them from the list.")                                              \
    X(Msg_SourceMissing, "The file or folder \"%1\" does not exist. Please, remove it from the list.")                 \
    X(Msg_FolderIsRoot,                                                                                                \
      "The folder \"%1\" is the root of a drive and has no name to be stored under. Please, add a folder inside it.")  \
    X(Msg_NameNotStorable, "The name \"%1\" cannot be stored in the EXE file: Windows does not allow it, or code "     \
                           "page %2 cannot hold its characters. Please, rename it.")                                   \
    X(Msg_PasswordNotStorable,                                                                                         \
      "The password has characters that code page %1 cannot hold. Please, choose another password.")                   \
    X(Msg_FileTooLarge, "The file \"%1\" is larger than 4 GB and cannot be stored in the EXE file.")                   \
    X(Msg_StubMissing,                                                                                                 \
      "The file \"%1\" that every EXE file starts with is missing or cannot be read. Please, install Quivex again.")   \
    X(Msg_CannotReadSource, "The file or folder \"%1\" cannot be read.")                                               \
    X(Msg_SourceChanged, "The file \"%1\" changed while it was being packed. Please, compile again.")                  \
    X(Msg_CannotWriteOutput, "The EXE file \"%1\" cannot be written: %2")                                              \
    X(Msg_OutputIsInput,                                                                                               \
      "The EXE file \"%1\" would replace \"%2\", which goes into it. Please, choose another output file.")             \
    X(Msg_StubHasData, "The file \"%1\" that every EXE file starts with has data after its program, so it is not the " \
                       "one Quivex came with. Please, install Quivex again.")                                          \
    X(Msg_NotARegularFile, "\"%1\" is not an ordinary file (it is a pipe, a device or a socket) and cannot be read.")  \
    X(Msg_TooLargeToRead, "The file \"%1\" is larger than %2 MB and cannot be read.")                                  \
    X(Msg_FolderHasNoName, "The folder \"%1\" has no name of its own to be stored under in the EXE file. Please, add " \
                           "it by its name, as in \"%2\".")                                                            \
    X(Msg_MaskHasFolder, "The mask \"%1\" names a folder, but a mask picks file names only. Please, add the folder "   \
                         "with the file part of the mask alone.")                                                      \
    X(Msg_SkippedSources, "These entries of the added folders are not packed:")                                        \
    X(Msg_SkippedLinkOut, "a link that leads out of the added folder")                                                 \
    X(Msg_SkippedFolderLink, "a link to a folder (the folder is packed only where it lies)")                           \
    X(Msg_SkippedDangling, "a link that leads nowhere")                                                                \
    X(Msg_SkippedSpecial, "not an ordinary file (a pipe, a device or a socket)")                                       \
    X(Msg_NoUpdateAvailable, "There are no updates available now.")                                                    \
    X(Msg_DontUseParam, "Don't use this parameter")                                                                    \
    X(Msg_UnknownCommand, "Unknown Command")                                                                           \
    X(Msg_Unknown, "Unknown")                                                                                          \
    X(Msg_ParamRequired, "YES")                                                                                        \
    X(Msg_ParamNotRequired, "NO")                                                                                      \
    X(Msg_TypeInteger, "Integer")                                                                                      \
    X(Msg_TypeString, "String")                                                                                        \
    X(Msg_TypeBoolean, "Boolean")                                                                                      \
    X(Msg_TypeDate, "Date")                                                                                            \
    X(Msg_TypeTime, "Time")                                                                                            \
    X(Msg_TypeList, "List")                                                                                            \
    X(Msg_PatternNumber, "number")                                                                                     \
    X(Msg_PatternText, "text")                                                                                         \
    X(Msg_RequiredNotFilled,                                                                                           \
      "You have not filled some necessary parameters (highlighted in list). Do you wish to continue anyway?")          \
    X(Msg_PatternMismatch, "Parameter %1 doesn't match the required pattern \"%2\"")                                   \
    X(Msg_PleaseFixError, "Please, fix this error.")                                                                   \
    X(Msg_ContinueAnyway, "Do you wish to continue anyway?")                                                           \
    X(Msg_SelectParameterFirst, "Select a parameter first.")                                                           \
    X(Msg_SelectCommandFirst, "Select a command first.")                                                               \
    X(Msg_JvgLabel1, "Welcome to Quivex!")                                                                             \
    X(Msg_Done, "Done!")                                                                                               \
    X(Msg_PasswordsDontMatch, "Passwords don't match. Please, enter the same password in the same boxes.")             \
    X(Msg_FilesListShouldntBeEmptyBackup, "Please, specify the files to perform the backup.")                          \
    X(Msg_SpecifyDestinationFolder, "Please, specify the destination folder.")                                         \
    X(Msg_SpecifyArchiveName, "Please, specify the archive name.")                                                     \
    X(Msg_SpecifyOutputFileName, "Please, specify the output file name.")                                              \
    X(Msg_SpecifyBackupLocation, "Please, specify the location of the backup.")                                        \
    X(Msg_BackupNameInvalid,                                                                                           \
      "The name \"%1\" cannot be written into the script: a Windows name holds no quote, line break, \"<\", \">\" "    \
      "or \"|\", and only a folder's mask may hold \"?\" or \"*\". Please, choose another name.")                      \
    X(Msg_BackupNameCodePage,                                                                                          \
      "The name \"%1\" has the character \"%2\", which the script cannot hold in code page %3 (the DOS code page "     \
      "set in Common Options). Please, rename it or choose another name.")                                             \
    X(Msg_BackupPasswordCodePage,                                                                                      \
      "The password has a line break or a character that code page %1 cannot hold. Please, choose another password.")  \
    X(Msg_BackupFolderHoldsSource,                                                                                     \
      "The folder \"%1\" cannot be used with \"%2\": clearing it or copying into it would delete or copy over "        \
      "what the script reads. Please, choose another folder or do not clear it.")                                      \
    X(Msg_BackupToolMissing,                                                                                           \
      "The script needs the program \"%1\", which the command interpreter (%2) cannot find, so the script would stop " \
      "at that step. Write the script anyway?")                                                                        \
    X(Msg_UnsavedCaption, "UNSAVED")                                                                                   \
    X(Msg_ProcessorStillRunning, "Command processor is still running, close anyway?")                                  \
    X(Msg_CannotSaveFile, "The file could not be saved; it is left as it was.")                                        \
    X(Msg_NoRunFolder, "There is no folder to run an unsaved script in. Please, save the script and run it again.")    \
    X(Msg_CannotOpenFile, "The file could not be opened.")                                                             \
    X(Msg_CaptionInformation, "Information")                                                                           \
    X(Msg_CaptionWarning, "Warning")                                                                                   \
    X(Msg_CaptionError, "Error")                                                                                       \
    X(Msg_CaptionConfirm, "Confirm")                                                                                   \
    X(Msg_ButtonOK, "OK")                                                                                              \
    X(Msg_ButtonCancel, "Cancel")                                                                                      \
    X(Msg_ButtonYes, "&Yes")                                                                                           \
    X(Msg_ButtonNo, "&No")                                                                                             \
    X(Msg_KeyCtrl, "Ctrl")                                                                                             \
    X(Msg_KeyShift, "Shift")                                                                                           \
    X(Msg_KeyAlt, "Alt")                                                                                               \
    X(Msg_KeyMeta, "Meta")                                                                                             \
    X(Msg_KeyDel, "Del")                                                                                               \
    X(Msg_KeyIns, "Ins")                                                                                               \
    X(Msg_KeyHome, "Home")                                                                                             \
    X(Msg_KeyEnd, "End")                                                                                               \
    X(Msg_KeyPgUp, "PgUp")                                                                                             \
    X(Msg_KeyPgDown, "PgDown")                                                                                         \
    X(Msg_KeyEsc, "Esc")                                                                                               \
    X(Msg_KeySpace, "Space")                                                                                           \
    X(Msg_KeyBackspace, "Backspace")                                                                                   \
    X(Msg_KeyReturn, "Return")                                                                                         \
    X(Msg_KeyEnter, "Enter")                                                                                           \
    X(Msg_KeyTab, "Tab")                                                                                               \
    X(Msg_KeyLeft, "Left")                                                                                             \
    X(Msg_KeyRight, "Right")                                                                                           \
    X(Msg_KeyUp, "Up")                                                                                                 \
    X(Msg_KeyDown, "Down")                                                                                             \
    X(Msg_HelpTopicMissing, "The help topic \"%1\" is not available.")                                                 \
    X(Msg_HelpPageNotFound, "Page not found")                                                                          \
    X(Msg_HelpSearchResults, "Pages that contain \"%1\":")                                                             \
    X(Msg_HelpNothingFound, "No page contains \"%1\".")                                                                \
    X(Msg_CannotOpenAddress,                                                                                           \
      "The address could not be opened: no web browser is set up on this system. You can copy it into a browser "      \
      "yourself:")                                                                                                     \
    X(Msg_CannotShowFolder,                                                                                            \
      "The folder could not be shown: no file manager is set up on this system. Its files are offered in the Open "    \
      "dialog instead:")                                                                                               \
    X(Msg_FolderMissing, "The folder does not exist:")                                                                 \
    X(Msg_RowStreamInto, "%1, %2 into %3")                                                                             \
    X(Msg_RowStreamAddedTo, "%1, %2 added to %3")                                                                      \
    X(Msg_RowStreamFrom, "%1, %2 from %3")                                                                             \
    X(Msg_StreamInput, "input")                                                                                        \
    X(Msg_StreamOutput, "output")                                                                                      \
    X(Msg_StreamErrors, "errors")                                                                                      \
    X(Msg_StreamNumber, "stream %1")                                                                                   \
    X(Msg_TemplateNotListed, "The template \"%1\" is not listed: its script cannot be read.")                          \
    X(Msg_TemplateIconNotLoaded, "The icon of the template \"%1\" cannot be loaded.")                                  \
    X(Msg_ExportFailed, "The file could not be exported:")                                                             \
    X(Msg_PrintFailed, "The document could not be printed:")                                                           \
    X(Msg_PrintPage, "Page %1")                                                                                        \
    X(Msg_PrintOnPrinter, "Print (%1)|Print the document on %1")                                                       \
    X(Msg_InterpreterMissing,                                                                                          \
      "The command interpreter \"%1\" is not installed, so the script cannot run. Install it (wine's cmd on Debian: "  \
      "sudo apt-get install wine) or set the command interpreter in Common Options, page Miscellaneous.")              \
    X(Msg_PackageNeedsWine,                                                                                            \
      "The created file is a Windows program, which the command interpreter \"%1\" cannot run. Set wine's cmd as the " \
      "command interpreter in Common Options, page Miscellaneous, or run the file on Windows.")                        \
    X(Msg_ProcessNotStarted, "The script could not be started: %1")                                                    \
    X(Msg_RunFileNotWritten, "The script could not be written to the run folder: %1")                                  \
    X(Msg_LogNotWritten, "The output log \"%1\" could not be written (%2). The script goes on running; the console "   \
                         "panel keeps all of its output.")                                                             \
    X(Msg_InterpreterStarting, "Starting the command interpreter...")                                                  \
    X(Msg_InterpreterPreparing, "Preparing the command interpreter for its first use: wine sets up its folder %1. "    \
                                "This takes up to a minute, once; the script runs when it is done.")                   \
    X(Msg_ScriptEnded, "Process %1 terminated, exit code %2")                                                          \
    X(Msg_PressAnyKey, "Press any key to close this window . . .")                                                     \
    X(Msg_WindowNotStarted,                                                                                            \
      "The window could not be opened: %1. Set the terminal in Common Options, page Miscellaneous.")                   \
    X(Msg_ParametersCaption, "Parameters")                                                                             \
    X(Msg_ParametersPrompt, "Enter command-line parameters (separate with spaces):")                                   \
    X(Msg_DiagUnknownLabel, "The label \"%1\" does not exist.")                                                        \
    X(Msg_DiagUnclosedBlock, "This parenthesis opens a block that is never closed.")                                   \
    X(Msg_DiagStrayParenthesis, "This parenthesis closes no block; cmd skips the rest of the line.")                   \
    X(Msg_DiagLineFeedOnly,                                                                                            \
      "The lines end with LF only, and this jump makes cmd search for its label across a 512-byte block of the file, " \
      "where cmd can miss the label or land inside a line. Save the file with CR LF line ends.")                       \
    X(Msg_DiagDuplicateLabel,                                                                                          \
      "The label \"%1\" is already defined on line %2; goto reaches this one only from the lines between the two.")    \
    X(Msg_DiagDuplicateLabelFirst, "The label \"%1\" is first defined here.")                                          \
    X(Msg_DiagUnreachable, "No label leads here: the script always leaves on line %1 before this line.")               \
    X(Msg_DiagStaleVariable, "%1 is expanded when the block is read, before the block sets it; use %2 with setlocal "  \
                             "enabledelayedexpansion.")                                                                \
    X(Msg_DiagBlankBeforeEquals, "The blank before \"=\" becomes part of the name: this sets \"%1\", not \"%2\".")     \
    X(Msg_DiagUnquotedArgument, "%1 may be empty, and then this if is a syntax error; compare it in quotes, as %2.")   \
    X(Msg_DiagNonAscii,                                                                                                \
      "This character is not ASCII and the script sets no code page with chcp; the console may show it "               \
      "differently.")                                                                                                  \
    X(Msg_DiagBrokenPercent, "This percent sign opens no variable that closes on this line; cmd drops it and reads "   \
                             "\"%1\" as plain text. Write %% for a percent sign.")                                     \
    X(Msg_DiagBadModifier, "\"%1\" is no valid argument modifier, and cmd stops the script here. Modifiers are the "   \
                           "letters f, d, p, n, x, s, a, t and z, or $name:, before the digit.")                       \
    X(Msg_DiagErrorlevelZero, "\"%1\" does not depend on the exit code: errorlevel N holds for every code from N up. " \
                              "Test success with \"if not errorlevel 1\".")                                            \
    X(Msg_DiagForSinglePercent,                                                                                        \
      "In a script the loop variable is written with two percent signs, as %1; with one cmd reports a syntax error.")  \
    X(Msg_DiagForMissingIn, "This for has no \"in\" before its set; cmd reports a syntax error.")                      \
    X(Msg_DiagForSetParentheses, "The set of a for must stand in parentheses; cmd reports a syntax error.")            \
    X(Msg_DiagForMissingDo, "This for has no \"do\" after its set; cmd reports a syntax error.")                       \
    X(Msg_DiagGotoInLoop, "goto \"%1\" jumps to a label inside the loop's own body: cmd leaves the loop there and "    \
                          "never takes its next item.")                                                                \
    X(Msg_DiagIfSingleEquals, "if compares with \"==\"; a single \"=\" is a syntax error.")                            \
    X(Msg_DiagIfQuotesOneSide, "Only one side of this comparison is in quotes, and the quotes are compared too, so "   \
                               "it is never true. Quote both sides.")                                                  \
    X(Msg_DiagElseOwnLine, "else must follow the parenthesis that closes the if on the same line, as \") else (\"; "   \
                           "on a line of its own cmd runs it as a command.")                                           \
    X(Msg_DiagParenthesisInValue,                                                                                      \
      "%1 holds a closing parenthesis that ends the block when it is expanded here; put it in quotes.")                \
    X(Msg_DiagLabelEndsBlock, "A label or :: comment as the last line of a block is a syntax error for cmd; use rem, " \
                              "or move it out of the block.")                                                          \
    X(Msg_DiagLabelRunsAsCommand, "In a block cmd runs the line after a label or :: comment as a command, so this "    \
                                  "label is run and fails; use rem.")                                                  \
    X(Msg_DiagEofLabel, "goto :eof and call :eof never come to this label: they always end the script or the "         \
                        "subroutine. Give the label another name.")                                                    \
    X(Msg_DiagExitInSubroutine, "This subroutine is reached by call :%1, and exit without /b ends the whole cmd, the " \
                                "caller included; use exit /b.")                                                       \
    X(Msg_DiagFallIntoSubroutine, "The main part of the script runs on into the subroutine :%1 here, which then runs " \
                                  "once more without its arguments; end the main part with exit /b.")                  \
    X(Msg_DiagSetlocalLosesResult, "setlocal in the subroutine :%1 throws %2 away at its end, though the caller "      \
                                   "reads it after the call; hand it back with \"endlocal & set %2=...\".")            \
    X(Msg_DiagBatchWithoutCall,                                                                                        \
      "Running %1 without call hands control to it for good: the lines after it never run. Write call before it.")     \
    X(Msg_DiagShiftedScriptName, "shift on line %1 moved the arguments, so %2 is no longer the script but its first "  \
                                 "argument. Read it before the shift.")                                                \
    X(Msg_DiagOctalArithmetic,                                                                                         \
      "%1 can give 08 or 09, which set /a rejects as invalid octal numbers; write 1%1-100 instead.")                   \
    X(Msg_DiagCdWithoutDrive, "Without /d, cd does not change the drive, so the current folder stays where it is "     \
                              "when %1 is on another drive. Write cd /d.")                                             \
    X(Msg_DiagEchoRedirection, "cmd reads \"%1\" as a redirection, not as text, so this echo writes to a file or "     \
                               "reads from one; escape it as %2.")                                                     \
    X(Msg_DiagProblemRow, "Line %1, column %2: %3")                                                                    \
    X(Msg_DiagProblemsNone, "No problems found.")                                                                      \
    X(Msg_DiagProblemsMore, "%1 more problems are marked in the text but not listed here.")                            \
    X(Msg_DiagFixed, "%1: %2 problems fixed")                                                                          \
    X(Msg_DiagNotFixed, "%1 could not be fixed, it stays as it was: %2")                                               \
    X(Msg_DiagFixAction, "Fix: %1")                                                                                    \
    X(Msg_DiagFixQuestion, "Apply this fix? %1")                                                                       \
    X(Msg_DiagFixBefore, "Before:")                                                                                    \
    X(Msg_DiagFixAfter, "After:")                                                                                      \
    X(Msg_LspParameters, "Parameters")                                                                                 \
    X(Msg_LspRequired, "required")                                                                                     \
    X(Msg_LspScriptArgument, "the script itself, as it was called")                                                    \
    X(Msg_LspArgument, "argument %1 passed to the script or subroutine")                                               \
    X(Msg_LspAllArguments, "all arguments passed to the script or subroutine, as they were written")                   \
    X(Msg_LspLoopVariable, "the variable %1 of the FOR loop")                                                          \
    X(Msg_LspWithoutQuotes, "Expands to the value without its surrounding quotes.")                                    \
    X(Msg_LspExpandsTo, "Expands to these parts of it, without quotes:")                                               \
    X(Msg_LspModifierF, "the full path")                                                                               \
    X(Msg_LspModifierD, "the drive letter with its colon")                                                             \
    X(Msg_LspModifierP, "the folder, with a trailing backslash")                                                       \
    X(Msg_LspModifierN, "the file name without its extension")                                                         \
    X(Msg_LspModifierX, "the extension, with its dot")                                                                 \
    X(Msg_LspModifierS, "the path in short 8.3 names")                                                                 \
    X(Msg_LspModifierA, "the attributes of the file")                                                                  \
    X(Msg_LspModifierT, "the date and time of the file")                                                               \
    X(Msg_LspModifierZ, "the size of the file")                                                                        \
    X(Msg_LspModifierPath, "the first full path found in the folders of the variable %1")                              \
    X(Msg_LspSubroutine, "subroutine")                                                                                 \
    X(Msg_LspLabelOnLine, "label on line %1")                                                                          \
    X(Msg_LspEndOfScript, "the end of the script or subroutine")                                                       \
    X(Msg_LspSetOnLine, "set on line %1")                                                                              \
    X(Msg_LspNotALabel,                                                                                                \
      "Only a label can be renamed here: place the cursor on a label or on the name after goto or call.")              \
    X(Msg_LspBadLabelName, "\"%1\" is not a label name: it must not be empty, be eof or hold blanks or any of , ; = "  \
                           "+ & | < > ^ : \" % ! ( ).")                                                                \
    X(Msg_LspLabelExists, "The script already has a label \"%1\".")                                                    \
    X(Msg_ReplacedCount, "%1 replaced")                                                                                \
    X(Msg_LabelNotFound, "The script has no label \"%1\".")                                                            \
    X(Msg_BeforeFirstLabel, "(start of the script)")                                                                   \
    X(Msg_NotAColour, "\"%1\" is not a colour. Enter a name such as silver or a value such as #c0c0c0.")               \
    X(Msg_EditorSettingsNotSaved, "The editor settings could not be saved; they apply until Quivex ends.")             \
    X(Msg_ForNeedsVariableAndSet, "A loop needs its variable (such as %%f) and its set of items in parentheses (such " \
                                  "as (*.txt)). Please, enter them under \"Additional options...\".")                  \
    X(Msg_ForNeedsCommand, "A loop needs the command to be executed for each item. Please, choose it.")                \
    X(Msg_TargetHoldsOperator,                                                                                         \
      "The file name holds \"%1\", which cmd would run as another command. Please, enter only the file.")              \
    X(Msg_ElseNeedsCommand, "An 'else' command runs when the condition is false, so the IF needs a command for the "   \
                            "true case too. Please, choose it.")                                                       \
    X(Msg_NoFirstCommand, "There is no first command")                                                                 \
    X(Msg_NoSecondCommand, "There is no second command")                                                               \
    X(Msg_NoCondition, "There is no first condition")                                                                  \
    X(Msg_NoCommandToExecute, "There is no command to be executed")                                                    \
    X(Msg_NoElseCommand, "There is no 'else' command")                                                                 \
    X(Msg_NothingToRemove, "There is nothing to remove.")                                                              \
    X(Msg_AreYouSureWantToRemoveCommand, "Are you sure you want to remove the command?")

// Each X(key, text) entry becomes an enumerator named after its key, so values start at zero and
// follow the list's order. Adding, removing or reordering an entry shifts the value of every later
// enumerator, and with it the index into the text arrays; nothing else needs to change, since all
// uses derive from the same list. The same name, stringized, is the key looked up in a language
// file's ResourceStrings section: a line "StrSaved=..." there replaces "Saved".
#define QUIVEX_MESSAGE_ENUM(key, text) key,
// Scoped, so a message becomes an array index only through the static_cast in the table's
// accessors; no enumerator has an explicit value, so the list alone sets every value.
enum class TQVXMsg { QUIVEX_MESSAGE_TABLE(QUIVEX_MESSAGE_ENUM) };
#undef QUIVEX_MESSAGE_ENUM

// Each entry expands to "+1", so the expression reads "0 +1 +1 ..." and counts the entries at
// compile time; a list of three entries gives 0 +1 +1 +1 = 3.
#define QUIVEX_MESSAGE_COUNT(key, text) +1
// Sizes the text array and bounds the loops in Load and Reset; it is one more than the last
// enumerator's value, which the static_assert in messages.cpp checks against the built array.
inline constexpr int MessageCount = 0 QUIVEX_MESSAGE_TABLE(QUIVEX_MESSAGE_COUNT);
#undef QUIVEX_MESSAGE_COUNT

// Holds one current text per message, indexed by enumerator value. The static members read the
// compiled defaults and need no instance, while an instance's texts change only through Load and
// Reset. Text returns a reference into the array, so a held reference stays bound to the same slot
// while the table lives and shows whatever a later Load or Reset puts there.
class TQVXMessageTable {
  public:
    // Calls Reset, so a new table holds the built-in English texts before any language file is
    // loaded.
    TQVXMessageTable();

    // Returns the enumerator's own name as a C string, for example "StrModified" for
    // TQVXMsg::StrModified; it points to a string literal, so it stays valid for the whole run.
    static const char *Key(TQVXMsg message);
    // Builds a new QString from the built-in UTF-8 text on each call; the result is never affected
    // by a loaded language file.
    static QString DefaultText(TQVXMsg message);

    // Indexes by the enumerator's position with no range check, so the message must be one of the
    // listed enumerators.
    const QString &Text(TQVXMsg message) const { return m_texts[static_cast<size_t>(message)]; }
    // Reads every key from the "ResourceStrings" section; a missing key keeps the current text.
    void Load(const TQVXLanguageFile &file);
    // Overwrites every text with its built-in default. Since Load keeps the current text for keys
    // a file lacks, loading file B after file A keeps A's text wherever B is silent; calling Reset
    // between the two loads brings back the English default, such as "Saved" for StrSaved.
    void Reset();

  private:
    // One string per enumerator, in list order; the constructor fills every slot before the table
    // can be read.
    std::array<QString, MessageCount> m_texts;
};

// The process-wide table that every window shows its messages from.
TQVXMessageTable &Messages();
// Shorthand for reading the shared table, which messages.cpp creates as a function-local static on
// first use; Msg(TQVXMsg::Msg_ButtonOK) gives "OK" until a language file with a Msg_ButtonOK entry
// in ResourceStrings is loaded into Messages().
inline const QString &Msg(TQVXMsg message) { return Messages().Text(message); }
