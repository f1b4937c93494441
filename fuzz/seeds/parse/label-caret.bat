:a^


a