@echo off
:: DelayedExpansion.bat - why loops need !name! instead of %name%.
setlocal EnableExtensions EnableDelayedExpansion

set /a counter=0
for /l %%i in (1,1,5) do (
    set /a counter+=%%i
    rem %counter% was read once, before the loop ran; !counter! is read each time.
    echo Step %%i: the counter is now !counter!
)
echo After the loop the counter is %counter%.

rem Building a list piece by piece also needs the delayed form.
set "list="
for %%c in (north east south west) do set "list=!list! %%c"
echo Directions:%list%
endlocal
