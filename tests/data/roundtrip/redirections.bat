@echo off
echo hi>out1.txt
echo hi >out2.txt
echo hi > out3.txt
echo more>>out1.txt
echo more >> out2.txt
type out1.txt
type out2.txt
type out3.txt
dir /b nothere.zzz 2>nul
dir /b nothere.zzz 2>&1 >nul | find /c "x" >nul
echo quiet >nul 2>&1
echo to err 1>&2
echo number 2>err.txt
type err.txt
find "hi" < out1.txt
echo it's>quote.txt
type quote.txt
echo a2>two.txt
type two.txt
echo x 1>>log.txt
type log.txt
