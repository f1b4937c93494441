@echo off
:: ReadLines.bat - reads a text file line by line and splits the lines with FOR /F.
setlocal EnableExtensions EnableDelayedExpansion

set "data=%TEMP%\quivex-people.csv"
rem Write a small comma-separated file to read back.
echo name,city,age> "%data%"
echo Ann,Oslo,34>> "%data%"
echo Bob,Lima,27>> "%data%"
echo Cleo,Cairo,41>> "%data%"

rem skip=1 jumps over the header, delims=, cuts at commas, tokens picks the columns.
for /f "usebackq skip=1 tokens=1-3 delims=," %%a in ("%data%") do (
    echo %%a lives in %%b and is %%c years old.
)

rem FOR /F also reads the output of a command written in single quotes.
set /a lines=0
for /f "usebackq delims=" %%l in ("%data%") do set /a lines+=1
echo The file has !lines! lines.

for /f "tokens=2 delims=," %%c in ('type "%data%"') do echo City column: %%c

del "%data%"
endlocal
