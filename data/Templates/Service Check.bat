@echo off
setlocal
rem Tells whether a service runs and whether a program has a running process.
set "SERVICE=Spooler"
set "PROGRAM=notepad.exe"
sc query "%SERVICE%" | find "RUNNING" >nul
if errorlevel 1  (echo Service %SERVICE% is not running.) else (echo Service %SERVICE% is running.)
tasklist /fi "imagename eq %PROGRAM%" | find /i "%PROGRAM%" >nul
if errorlevel 1  (echo %PROGRAM% is not running.) else (echo %PROGRAM% is running.)
endlocal
