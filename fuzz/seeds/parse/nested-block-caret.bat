(for %%f in (a b) do (if exist %%f  (echo y) else (echo n^())) & echo done
