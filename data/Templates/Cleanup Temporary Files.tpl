[Main]
Name=Cleanup Temporary Files
Icon=cleanup.ico
Description=Deletes old files from the temporary folder, with the age in days as its argument.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
