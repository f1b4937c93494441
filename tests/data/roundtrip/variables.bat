@echo off
setlocal enabledelayedexpansion
set count=0
for %%a in (a b c) do (
	set /a count+=1
	echo !count! %%a
)
echo total %count%
set "msg=hello world"
echo %msg:world=there%
echo %msg:~0,5%
set path_copy=%~dp0
echo %~x0
set trailing=abc   
echo [%trailing%]
endlocal
echo [%count%]
