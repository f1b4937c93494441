@echo off
setlocal

rem Your commands go here.

endlocal
