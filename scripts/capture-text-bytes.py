#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Captured, once, the stored bytes of the Hebrew screen texts written in src/ as
"..."_cp literals (visual order) into the reference file the text tables are
tested against (tests/texts/stored_texts.tsv), before those texts moved to
the tables of texts/ in reading order. Run on a tree of that time:

    scripts/capture-text-bytes.py [SOURCE_ROOT] > tests/texts/stored_texts.tsv

Each text is named as the text tables name it: its section is the stem of the
source file, its name the constant that holds it (kTitle), the case it is
returned for (case StoreMessage::X -> kX), the first name of its table row
({kNoSuchFile, "..."} -> kNoSuchFile), or the array that holds it with the
element's index (kItems[3] -> kItems3); a text written where it is used is
named in NAMED. Texts without Hebrew letters are left
out: they are written as they are shown.

Output: one line a text, tab separated: section, name, the CP862 bytes in
hexadecimal, and the text as stored (UTF-8, visual order, in quotes).
"""

import pathlib
import re
import sys

# CP862 bytes 0x80..0xFF.
HIGH = [
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]
BYTE_OF = {chr(cp): 0x80 + i for i, cp in enumerate(HIGH)}

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"_cp')
CONSTANT = re.compile(r'\b(k\w+)\s*=\s*$')
ROW_NAME = re.compile(r'\{\s*(k\w+)\s*,\s*$')
CASE = re.compile(r'case\s+\w+::(\w+):')
# Texts written where they are used, with no constant of their own.
NAMED = {
    ('input_number', 'הדוקנ םידילקמ רבשל ;םיפלא ןיב קר דירפמ קיספ'): 'kCommaHint',
}
ARRAY_OPEN = re.compile(r'\b(\w+)\s*(?:\[[^\]]*\])?\s*=\s*\{\s*$')


def unescape(text):
    return re.sub(r'\\(.)', r'\1', text)


def encode(text):
    out = bytearray()
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ord(ch))
        elif ch in BYTE_OF:
            out.append(BYTE_OF[ch])
        else:
            raise ValueError('character %r is not in code page 862' % ch)
    return bytes(out)


def has_hebrew(text):
    return any('\u05d0' <= ch <= '\u05ea' for ch in text)


def array_name(name):
    return name if name.startswith('k') else 'k' + name[0].upper() + name[1:]


def capture(path):
    lines = path.read_text(encoding='utf-8').split('\n')
    section = path.stem
    found = []
    array = None  # [name, index of the next element]
    previous = ''
    for line in lines:
        stripped = line.strip()
        if array is not None and stripped.startswith('}'):
            array = None
        for match in LITERAL.finditer(line):
            text = unescape(match.group(1))
            before = line[:match.start()]
            name = None
            m = CONSTANT.search(before) or ROW_NAME.search(before)
            if m:
                name = m.group(1)
            elif CASE.search(before) or CASE.search(previous):
                name = 'k' + (CASE.search(before) or CASE.search(previous)).group(1)
            elif stripped.startswith(match.group(0)) and CONSTANT.search(previous):
                name = CONSTANT.search(previous).group(1)
            elif (section, text) in NAMED:
                name = NAMED[(section, text)]
            elif array is not None:
                name = '%s%d' % (array_name(array[0]), array[1])
            if array is not None:
                array[1] += 1
            if not has_hebrew(text):
                continue
            if name is None:
                raise SystemExit('%s: no name for the text "%s"' % (path, text))
            found.append((section, name, text))
        if array is not None and not LITERAL.search(line) and stripped.endswith(','):
            array[1] += 1  # an element that is not a literal
        m = ARRAY_OPEN.search(line)
        if m and not LITERAL.search(line):
            array = [m.group(1), 0]
        previous = line
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.') / 'src'
    texts = []
    for path in sorted(root.rglob('*')):
        if path.suffix not in ('.cpp', '.h') or path.stem == 'cp862':
            continue
        texts.extend(capture(path))
    seen = set()
    print('# section\tname\tCP862 bytes\tas stored (visual order)')
    for section, name, text in texts:
        if (section, name) in seen:
            raise SystemExit('two texts named %s %s' % (section, name))
        seen.add((section, name))
        print('%s\t%s\t%s\t"%s"' % (section, name, encode(text).hex(), text))


if __name__ == '__main__':
    main()
