@echo off
for %%a in (one two three) do echo item %%a
for %%f in ("%~nx0") do echo name %%~nf
for /l %%i in (1,1,3) do echo number %%i
for /L %%i in (5,-2,1) do (
  echo down %%i
)
md sub1 2>nul
md sub2 2>nul
echo x>sub1\a.txt
for /d %%d in (sub*) do echo folder %%d
for /r %%f in (*.txt) do echo found %%~nxf
for /R sub1 %%f in (*.txt) do echo found in sub1 %%~nxf
echo a,b,c>data.txt
echo d,e,f>>data.txt
for /f "tokens=1,3 delims=," %%a in (data.txt) do echo %%a-%%b
for /f "usebackq delims=" %%l in ("data.txt") do echo line %%l
for /F "tokens=*" %%x in ('echo from command') do echo got %%x
for %%a in (1 2) do for %%b in (x y) do echo %%a%%b
FOR %%A IN (upper) DO ECHO %%A
