@echo off
rem Blanks just inside the parentheses of a block belong to the block.
for %%f in (a b) do ( if "%%f"=="a"  (echo y ) else (echo n )  )
( echo one ) & ( echo two )
if exist nothing.txt ( echo never ) else ( echo else branch )
(echo a(b) & echo c
if 1==1 (echo a^&b^)c)
