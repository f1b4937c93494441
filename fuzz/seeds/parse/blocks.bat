if exist a (echo a^)b ^& c) else (echo "(x)" & echo d)
(for %%f in (a b) do (if exist %%f  (echo y) else (echo n))) & echo done
if x (dir > a 2>&1) else (echo b >> c)
if a (if b (c) else (d)) else (e)
(echo a) & (echo b) | more
