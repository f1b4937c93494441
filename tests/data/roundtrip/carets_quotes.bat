@echo off
echo a^&b
echo pipe ^| here
echo less ^< more ^>
echo "Usage: x <file>"
echo "a|b" and "c&d"
echo caret ^^ alone
echo a   b   c
echo tabs	between	words
echo ^"quoted^" text
set "v=a & b"
echo [%v%]
set w=x^&y
echo done
echo it's here
echo "unbalanced quote & still text
echo end
