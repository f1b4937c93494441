@echo off
echo first & echo second
echo one&echo two
echo ok && echo after success
dir /b nothere.zzz 2>nul || echo after failure
echo hello | find "hello"
echo abc|find "b" >nul && echo found b
echo a & echo b & echo c
ver >nul && (echo in block) || echo never
echo x | find "y" || echo no y & echo end
