[Main]
Name=Menu with Choice
Icon=menu.ico
Description=A menu whose entries the user picks with a single key press, using CHOICE.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
