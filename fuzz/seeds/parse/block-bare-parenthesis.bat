(for %%f in (a b) do (if exist %x(echo y) else (echo n))) & echo done
