[Main]
Name=Service Check
Icon=service.ico
Description=Tells whether a service and a program's process are running.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
