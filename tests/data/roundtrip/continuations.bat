@echo off
echo one ^
two ^
three
echo split^
word
set x=a^
b
echo %x%
if 1==1 ^
echo continued if
for %%a in (p ^
q) do echo %%a
echo last
