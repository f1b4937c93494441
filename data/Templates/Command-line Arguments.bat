@echo off
setlocal
rem SHIFT moves %0 too, so the script's own name is taken first.
set "SELF=%~nx0"
rem Reads its switches and one file name, and explains itself when asked.
set "VERBOSE="
set "INPUT="

:parse
if "%~1"==""  goto checked
if /i "%~1"=="/?"  goto usage
if /i "%~1"=="-h"  goto usage
if /i "%~1"=="/v"  (
  set "VERBOSE=1"
  shift
  goto parse
)
set "INPUT=%~1"
shift
goto parse

:checked
if not defined INPUT  goto usage
if defined VERBOSE  echo Working on "%INPUT%"
rem Your commands go here.
endlocal
exit /b 0

:usage
echo Usage: %SELF% [/v] FILE
echo   /v    tell what is being done
echo   FILE  the file to work on
endlocal
exit /b 1
