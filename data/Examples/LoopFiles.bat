@echo off
:: LoopFiles.bat - walks over the files of a folder with FOR and adds up their sizes.
:: Usage: LoopFiles.bat [folder] [mask]
:: Without arguments it looks at the .ini files of the Windows folder.
setlocal EnableExtensions EnableDelayedExpansion

set "folder=%~1"
if "%folder%"=="" set "folder=%SystemRoot%"
rem %%~fd turns the folder into a full path without a trailing dot or backslash.
for %%d in ("%folder%") do set "folder=%%~fd"
set "mask=%~2"
if "%mask%"=="" set "mask=*.ini"

set /a count=0
set /a total=0
echo Files matching %mask% in "%folder%":
rem Working inside the folder keeps the mask short and avoids problems with blanks.
pushd "%folder%"
for %%f in (%mask%) do (
    rem %%~nxf is the name with extension, %%~zf the size in bytes.
    echo   %%~nxf  %%~zf bytes
    set /a count+=1
    set /a total+=%%~zf
)
popd
echo %count% files, %total% bytes in all.

rem A second loop over a fixed list of words instead of files.
for %%w in (red green blue) do echo Colour: %%w
endlocal
