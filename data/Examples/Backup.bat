@echo off
:: Backup.bat - copies a folder into a dated backup folder and keeps a log.
:: Usage: Backup.bat [source folder] [backup root]
:: Without arguments it backs up the folder of this script into %TEMP%\QuivexBackup.
setlocal EnableExtensions

set "source=%~1"
if "%source%"=="" set "source=%~dp0."
for %%d in ("%source%") do set "source=%%~fd"
set "root=%~2"
if "%root%"=="" set "root=%TEMP%\QuivexBackup"

if not exist "%source%\" goto nosource

rem Build a folder name from the date and time that is safe on any locale.
set "stamp=%date%_%time%"
set "stamp=%stamp:/=-%"
set "stamp=%stamp::=-%"
set "stamp=%stamp:.=-%"
set "stamp=%stamp:,=-%"
set "stamp=%stamp: =0%"
set "target=%root%\%stamp%"
set "log=%root%\backup.log"

if not exist "%root%" mkdir "%root%"
echo Backup started %date% %time% >> "%log%"
echo Source: %source% >> "%log%"
echo Target: %target% >> "%log%"

rem /e copies subfolders (empty ones too), /i treats the target as a folder,
rem /y overwrites without asking, /q keeps the file list short.
xcopy "%source%" "%target%" /e /i /y /q >> "%log%" 2>&1
if errorlevel 1 goto failed

echo Backup finished without errors. >> "%log%"
echo Backup of "%source%" written to "%target%".
echo The log is "%log%".
endlocal
exit /b 0

:nosource
echo The source folder "%source%" does not exist.
endlocal
exit /b 2

:failed
echo xcopy reported an error; see "%log%". >> "%log%"
echo The backup failed. Details are in "%log%".
endlocal
exit /b 1
