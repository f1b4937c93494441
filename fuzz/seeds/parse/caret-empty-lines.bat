echo a^


echo b
