@echo off
:: TextTools.bat - working with text in variables: parts, replacing and measuring.
setlocal EnableExtensions

set "text=Quivex makes batch scripts readable"
echo Original:     %text%
echo First word:   %text:~0,6%
echo Last 8 chars: %text:~-8%
echo Replaced:     %text:batch=command%
echo No blanks:    %text: =%

rem Count the characters by cutting one off the front until nothing is left.
set "rest=%text%"
set /a length=0
:count
if not defined rest goto counted
set "rest=%rest:~1%"
set /a length+=1
goto count
:counted
echo The text has %length% characters.

rem Turn the text into capitals: replacing is case blind, so a replaces a and A by A.
rem CALL expands the line a second time, which reads the variable after each change.
set "upper=%text%"
for %%l in (A B C D E F G H I J K L M N O P Q R S T U V W X Y Z) do call set "upper=%%upper:%%l=%%l%%"
echo Capitals:     %upper%
endlocal
