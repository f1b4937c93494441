@echo off
setlocal
rem Does something with every text file of a folder (the current folder when none is given).
set "FOLDER=%~1"
if "%FOLDER%"==""  set "FOLDER=."
set /a COUNT=0
for %%F in ("%FOLDER%\*.txt") do (
  echo %%~nxF
  set /a COUNT+=1
)
echo %COUNT% file(s) found.
endlocal
