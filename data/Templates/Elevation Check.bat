@echo off
setlocal
rem Stops unless it runs with administrator rights.
net session >nul 2>&1
if errorlevel 1  (
  echo This script must be run as an administrator.
  echo Right-click it and choose "Run as administrator".
  pause
  exit /b 1
)
echo Running with administrator rights.
rem Your commands go here.
endlocal
