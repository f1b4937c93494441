@echo off
:: Arguments.bat - reads switches and names from the command line with SHIFT.
:: Usage: Arguments.bat [/v] [/o file] [/n count] name...
setlocal EnableExtensions
rem SHIFT moves %0 too, so the script's own name is taken first.
set "self=%~nx0"

set "verbose=0"
set "output="
set "repeat=1"
set "names="

:parse
if "%~1"=="" goto parsed
if /i "%~1"=="/v" goto switchv
if /i "%~1"=="/o" goto switcho
if /i "%~1"=="/n" goto switchn
if /i "%~1"=="/?" goto usage
set "names=%names% %~1"
shift
goto parse

:switchv
set "verbose=1"
shift
goto parse

:switcho
rem A switch with a value takes the next argument as well.
if "%~2"=="" goto missingvalue
set "output=%~2"
shift
shift
goto parse

:switchn
if "%~2"=="" goto missingvalue
set /a repeat=%~2
shift
shift
goto parse

:parsed
if "%names%"=="" goto usage
if "%verbose%"=="1" echo Verbose mode is on; output "%output%", %repeat% times.
for /l %%i in (1,1,%repeat%) do echo Hello%names%!
if not "%output%"=="" echo Hello%names% > "%output%"
endlocal
exit /b 0

:missingvalue
echo The switch %1 needs a value.
endlocal
exit /b 1

:usage
echo Usage: %self% [/v] [/o file] [/n count] name...
endlocal
exit /b 1
