@echo off
:: a comment with a colon
rem a normal comment > not a redirection
REM  spaced   comment
if "%~1"=="" goto :start
echo skipped
:start
call :sub one "two words"
call :sub three
goto end

:sub
echo in sub %1 %~2
shift
echo shifted %1
exit /b 0
: spaced label
:end
echo at end
exit /b 3
