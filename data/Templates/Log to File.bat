@echo off
setlocal
rem Writes every step with the date and time into a log file beside the script.
set "LOG=%~dpn0.log"
call :log Started
rem Your commands go here.
call :log Finished
endlocal
goto :eof

:log
echo %DATE% %TIME% %* >>"%LOG%"
echo %*
goto :eof
