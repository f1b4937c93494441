@echo off
:: ErrorLevels.bat - reacting to failures with ERRORLEVEL, || and &&.
setlocal EnableExtensions

rem Every program leaves an exit code; 0 usually means success.
dir /b "%~f0" > nul
echo Listing this script gave exit code %errorlevel%.

dir "%TEMP%\no-such-file-here.xyz" > nul 2>&1
if errorlevel 1 echo Listing a missing file failed, as expected.

rem "if errorlevel N" is true for N and every higher code.
call :fail 3
if errorlevel 3 echo The subroutine returned 3 or more.
if %errorlevel% equ 3 echo The subroutine returned exactly 3.

rem && runs the next command only after success, || only after failure.
call :fail 0 && echo The first call succeeded.
call :fail 5 || echo The second call failed with a non-zero code.

call :checkfolder "%TEMP%"
call :checkfolder "%TEMP%\no-such-folder"
endlocal
exit /b 0

:fail
rem Returns the number it was given as its exit code.
exit /b %~1

:checkfolder
if exist "%~1\" (
    echo Folder "%~1" exists.
    exit /b 0
)
echo Folder "%~1" is missing.
exit /b 1
