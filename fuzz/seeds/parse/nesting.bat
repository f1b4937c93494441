if a==a if a==a if a==a if a==a echo x
for %%a in (x) do for %%a in (x) do echo
