@echo off
setlocal
rem Removes temporary files older than the given number of days (7 when none is given).
set "DAYS=%~1"
if "%DAYS%"==""  set "DAYS=7"
echo Removing files older than %DAYS% days from "%TEMP%"...
forfiles /p "%TEMP%" /s /d -%DAYS% /c "cmd /c if @isdir==FALSE del /q @path" 2>nul
for /d %%D in ("%TEMP%\*") do rd "%%D" 2>nul
echo Done.
endlocal
