#!/usr/bin/env python3
"""Writes a translated command set from an English one and a table of texts.

Only the texts a user reads are replaced (the set's name and description, each
command's title, description and Simple Mode row, each parameter's caption and
description); names, patterns, values and the layout of the file stay byte for
byte, so a translated set parses scripts exactly as the English one does.

  translate-commands.py TABLE.tsv SOURCE.xml TARGET.xml   write TARGET
  translate-commands.py --missing TABLE.tsv SOURCE.xml     list texts without a translation

The table has one text a line: the English text, a tab, the translated text,
both as the user reads them (no XML escapes). A line of three columns (a command
name, the English text, the translation) applies only inside that command, for a
word whose meaning differs there. Lines starting with # are comments.
"""
import html
import re
import sys

# The attributes that hold user-facing text, by element.
TEXT_ATTRIBUTES = {
    "commands": ("name", "description"),
    "command": ("New", "description", "short"),
    "param": ("caption", "description"),
}

TAG = re.compile(r"<(commands|command|param\d+)(\s[^<>]*?)(/?)>")
ATTRIBUTE = re.compile(r'(\s)([A-Za-z_][\w.-]*)="([^"]*)"')


def read_table(path):
    """Maps (command name or None, English text) to the translation."""
    table = {}
    with open(path, encoding="utf-8", newline="") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) not in (2, 3) or not parts[-1] or not parts[-2]:
                sys.exit(f"{path}:{number}: expected '[command<TAB>]English<TAB>translation'")
            key = (parts[0] if len(parts) == 3 else None, parts[-2])
            if key in table:
                sys.exit(f"{path}:{number}: '{parts[-2]}' is translated twice")
            table[key] = parts[-1]
    return table


def lookup(table, command, text):
    return table.get((command, text), table.get((None, text)))


def escape(text):
    return html.escape(text, quote=True).replace("&#x27;", "'")


def texts(source):
    """Every user-facing text of the file, in order, each once."""
    seen = {}
    for tag in TAG.finditer(source):
        element = "param" if tag.group(1).startswith("param") else tag.group(1)
        for attr in ATTRIBUTE.finditer(tag.group(2)):
            if attr.group(2) in TEXT_ATTRIBUTES[element] and attr.group(3):
                seen.setdefault(html.unescape(attr.group(3)), None)
    return list(seen)


def translate(source, table):
    missing = []
    command = [None]  # the name of the command whose tags are being read

    def attribute(element):
        def replace(attr):
            value = html.unescape(attr.group(3))
            if attr.group(2) not in TEXT_ATTRIBUTES[element] or not value:
                return attr.group(0)
            translated = lookup(table, command[0], value)
            if translated is None:
                missing.append(value)
                return attr.group(0)
            return f'{attr.group(1)}{attr.group(2)}="{escape(translated)}"'

        return replace

    def tag(match):
        element = "param" if match.group(1).startswith("param") else match.group(1)
        if element == "command":
            name = re.search(r'\sname="([^"]*)"', match.group(2))
            command[0] = html.unescape(name.group(1)) if name else None
        attributes = ATTRIBUTE.sub(attribute(element), match.group(2))
        return f"<{match.group(1)}{attributes}{match.group(3)}>"

    return TAG.sub(tag, source), missing


def main(argv):
    if len(argv) == 3 and argv[0] == "--missing":
        table = read_table(argv[1])
        with open(argv[2], encoding="utf-8", newline="") as f:
            for text in texts(f.read()):
                if lookup(table, None, text) is None:
                    print(text)
        return 0
    if len(argv) != 3:
        sys.exit(__doc__)
    table = read_table(argv[0])
    with open(argv[1], encoding="utf-8", newline="") as f:
        source = f.read()
    result, missing = translate(source, table)
    if missing:
        for text in dict.fromkeys(missing):
            print(f"untranslated: {text}", file=sys.stderr)
        return 1
    with open(argv[2], "w", encoding="utf-8", newline="") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
