@echo off
:: Menu.bat - a small menu built with CHOICE.
:: Usage: Menu.bat [1-4]  (an argument picks the entry without asking)
setlocal EnableExtensions
title Quivex menu example

:menu
echo.
echo  1  Show the date and time
echo  2  Show the Windows version
echo  3  List the files of this folder
echo  4  Quit
echo.
if not "%~1"=="" goto fromargument
choice /c 1234 /n /m "Choose an entry [1-4]: "
rem CHOICE sets the exit code to the position of the key; test from the highest down.
if errorlevel 4 goto quit
if errorlevel 3 goto files
if errorlevel 2 goto version
if errorlevel 1 goto clock
rem An exit code of 0 means no key was read, for example when the input is not a console.
echo No choice was made.
goto quit

:fromargument
set "pick=%~1"
if "%pick%"=="1" goto clock
if "%pick%"=="2" goto version
if "%pick%"=="3" goto files
goto quit

:clock
echo Today is %date%, the time is %time%.
goto again

:version
ver
goto again

:files
dir /b "%~dp0"
goto again

:again
rem With an argument the menu runs once; interactively it shows again.
if not "%pick%"=="" goto quit
goto menu

:quit
echo Goodbye.
endlocal
