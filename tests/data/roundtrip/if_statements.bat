@echo off
rem IF with NOT, /I and ELSE
set name=World
if "%name%"=="World" echo equal
if not "%name%"=="world" echo case differs
if /i "%name%"=="world" echo same without case
if /I not "%name%"=="x" (echo not x) else (echo x)
if exist "%~nx0" (echo script exists) else echo missing
if not exist nothere.txt   echo no file
IF %name% EQU World ECHO upper case words
set /a n=5
if %n% gtr 3 if %n% lss 10 echo between
if %n% geq 5 (echo ge) ELSE (echo lt)
if defined name echo defined
if not defined nope echo not defined
ver >nul
if errorlevel 1 (echo failed) else echo ok
if not errorlevel 1 echo still ok
if cmdextversion 1 echo extensions
if %n%==5 echo five
if "%n%" == "5" echo spaced
if %n% neq 6 echo not six & echo chained
if x==y echo no else echo yes
