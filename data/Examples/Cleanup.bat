@echo off
:: Cleanup.bat - removes temporary files carefully, with checks before each step.
setlocal EnableExtensions

set "work=%TEMP%\QuivexCleanup"
rem Make some files to clean up, so the example is safe to run.
if not exist "%work%\cache" mkdir "%work%\cache"
echo keep> "%work%\notes.txt"
echo temp> "%work%\draft.tmp"
echo temp> "%work%\cache\part1.tmp"
echo temp> "%work%\cache\part2.tmp"
echo old> "%work%\report.bak"

echo Before:
dir /b /s "%work%"

rem A folder variable that is empty would turn the mask into \*.tmp on the drive root.
if "%work%"=="" goto nowork
del /q /s "%work%\*.tmp"
del /q "%work%\*.bak" 2>nul
rd /q "%work%\cache" 2>nul || echo The cache folder was not empty.

echo After:
dir /b /s "%work%"
rd /s /q "%work%"
endlocal
exit /b 0

:nowork
echo No work folder is set; nothing was deleted.
endlocal
exit /b 1
