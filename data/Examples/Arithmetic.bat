@echo off
:: Arithmetic.bat - whole-number calculations with SET /A.
setlocal EnableExtensions EnableDelayedExpansion

set /a sum=17 + 25
set /a product=6 * 7
set /a quotient=100 / 7
rem In a script the remainder operator is written as two percent signs.
set /a "remainder=100 %% 7"
set /a "power=1 << 10"
set /a hex=0x1F
echo 17 + 25 = %sum%
echo 6 * 7 = %product%
echo 100 / 7 = %quotient% remainder %remainder%
echo 2 to the 10th power is %power%; hexadecimal 1F is %hex%.

echo A small multiplication table:
for /l %%r in (1,1,4) do (
    set "row="
    for /l %%c in (1,1,4) do (
        set /a cell=%%r * %%c
        set "row=!row!	!cell!"
    )
    echo !row!
)
endlocal
