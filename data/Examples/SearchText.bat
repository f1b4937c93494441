@echo off
:: SearchText.bat - finding lines in files with FIND, and passing output along with a pipe.
setlocal EnableExtensions

set "log=%TEMP%\quivex-demo.log"
echo 08:00 INFO  service started> "%log%"
echo 08:05 WARN  disk almost full>> "%log%"
echo 08:07 ERROR backup failed>> "%log%"
echo 08:09 INFO  retry scheduled>> "%log%"
echo 08:15 ERROR network lost>> "%log%"

echo Lines with ERROR:
find "ERROR" "%log%"

rem FIND also reads its input from a pipe. On Windows, /i ignores case and /c only counts.
echo Lines with WARN, read through a pipe:
type "%log%" | find "WARN"

rem Count matching lines with FOR /F; the caret keeps the pipe inside the quoted command.
set /a infos=0
for /f "delims=" %%l in ('type "%log%" ^| find "INFO"') do set /a infos+=1
echo There are %infos% INFO lines.

rem The exit code of FIND tells whether anything was found.
find "FATAL" "%log%" > nul
if errorlevel 1 echo No FATAL lines were found.
find "ERROR" "%log%" > nul && echo At least one ERROR line was found.

del "%log%"
endlocal
