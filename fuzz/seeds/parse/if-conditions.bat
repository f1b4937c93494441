if : a a a echo
if not for % % ()
if a==a echo x
