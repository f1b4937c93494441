@echo off
:: Folders.bat - loops over folders: FOR /D for one level, FOR /R for a whole tree.
setlocal EnableExtensions

set "demo=%TEMP%\QuivexFolders"
rem Build a small tree to look at, so the example never touches real data.
if exist "%demo%" rd /s /q "%demo%"
mkdir "%demo%\alpha\one"
mkdir "%demo%\beta"
mkdir "%demo%\gamma\two\three"
echo first> "%demo%\alpha\one\a.txt"
echo second> "%demo%\gamma\two\b.txt"
echo third> "%demo%\gamma\two\three\c.log"

echo Folders directly below the demo folder:
pushd "%demo%"
for /d %%d in (*) do echo   %%d
popd

echo Every .txt file in the tree:
for /r "%demo%" %%f in (*.txt) do echo   %%f

echo Every folder in the tree:
dir /b /s /a:d "%demo%"

rem Clean up what this example created.
rd /s /q "%demo%"
if not exist "%demo%" echo The demo folder was removed again.
endlocal
