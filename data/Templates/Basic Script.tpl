[Main]
Name=Basic Script
Icon=basic.ico
Description=An empty script that keeps its variables to itself: echo off, setlocal and endlocal.
Creator=Quivex
CreatorSite=https://quivex.quenmark.example/
CreatorMail=support@quivex.quenmark.example
