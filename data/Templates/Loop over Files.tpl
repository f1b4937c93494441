[Main]
Name=Loop over Files
Icon=loop.ico
Description=Goes through every text file of a folder and counts them.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
