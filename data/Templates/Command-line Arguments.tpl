[Main]
Name=Command-line Arguments
Icon=arguments.ico
Description=Reads switches and a file name from the command line and shows a usage text for /? or a missing argument.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
