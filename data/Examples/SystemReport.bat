@echo off
:: SystemReport.bat - collects facts about this computer into a text file.
setlocal EnableExtensions

set "report=%TEMP%\quivex-report.txt"
echo System report of %date% %time%> "%report%"
echo.>> "%report%"
echo Computer name:>> "%report%"
hostname >> "%report%"
echo User:>> "%report%"
whoami >> "%report%"
echo Windows version:>> "%report%"
ver >> "%report%"
echo Processor: %PROCESSOR_ARCHITECTURE%, %NUMBER_OF_PROCESSORS% processors>> "%report%"
echo Network addresses:>> "%report%"
ipconfig | find "IP" >> "%report%"
echo Program search path:>> "%report%"
path >> "%report%"

type "%report%"
echo.
echo The report was saved as "%report%".
endlocal
