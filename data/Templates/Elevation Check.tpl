[Main]
Name=Elevation Check
Icon=elevation.ico
Description=Stops with a clear message unless the script runs with administrator rights.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
