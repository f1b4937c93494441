@echo off
:: Subroutines.bat - CALL with a label, arguments, results and local variables.
setlocal EnableExtensions

call :greet "Ada" "Lovelace"
call :greet "Alan" "Turing"

rem A subroutine can hand a result back through a variable whose name it is given.
call :square 12 result
echo 12 squared is %result%.

call :maximum 7 42 19 biggest
echo The largest of 7, 42 and 19 is %biggest%.
endlocal
goto :eof

:greet
rem %~1 is the first argument without its quotes.
echo Hello, %~1 %~2.
goto :eof

:square
setlocal
set /a value=%~1 * %~1
rem endlocal forgets local changes; the & line still sees the old value and sets it outside.
endlocal & set "%~2=%value%"
goto :eof

:maximum
setlocal
set /a best=%~1
if %~2 gtr %best% set /a best=%~2
if %~3 gtr %best% set /a best=%~3
endlocal & set "%~4=%best%"
goto:eof
