@echo off
setlocal
rem A menu whose keys the user presses without Enter.
:menu
echo.
echo 1. Show the date
echo 2. Show the folder
echo 3. Quit
choice /c 123 /n /m "Your choice: "
if errorlevel 3  goto end
if errorlevel 2  goto folder
if errorlevel 1  goto date
goto menu

:date
date /t
goto menu

:folder
cd
goto menu

:end
endlocal
