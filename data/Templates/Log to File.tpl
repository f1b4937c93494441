[Main]
Name=Log to File
Icon=log.ico
Description=Writes each step with the date and time into a log file beside the script.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
