#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX identifier at the head of every source file of the
# tree that lacks one, as a comment of the file's own language (after a
# "#!" line or an XML declaration). Files of other kinds (pictures, data,
# the changelog, the licence itself) are left alone. Run it again after
# adding files; a file that has the line is not touched.
#   scripts/add-spdx-headers.py [--check]   --check: list what lacks it, change nothing
import os
import subprocess
import sys

TAG = "SPDX-License-Identifier: GPL-3.0-or-later"
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The comment of each kind of file, by the end of its name.
BY_SUFFIX = [
    ((".cpp", ".h", ".h.in"), "// " + TAG),
    (("CMakeLists.txt", ".cmake", ".sh", ".sh.in", ".py", ".keys", ".desktop", "help_pages.txt"), "# " + TAG),
    ((".1.in",), '.\\" ' + TAG),
    ((".svg",), "<!-- " + TAG + " -->"),
]
# Folders whose files are not the project's sources: inputs of the fuzzers,
# the CI's own.
SKIP_DIRS = ("fuzz/corpus/", ".ci/")


def comment_for(path):
    if path.startswith(SKIP_DIRS):
        return None
    for suffixes, comment in BY_SUFFIX:
        if path.endswith(suffixes):
            return comment
    # Scripts without an extension (bench/make-books, run.sh's kin).
    try:
        with open(os.path.join(root, path), "rb") as f:
            first = f.readline()
    except OSError:
        return None
    if first.startswith(b"#!") and (b"sh" in first or b"python" in first):
        return "# " + TAG
    return None


def with_header(text, comment):
    lines = text.split("\n")
    at = 0
    if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml")):
        at = 1
    lines.insert(at, comment)
    return "\n".join(lines)


def main():
    check = "--check" in sys.argv[1:]
    files = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=True).stdout.split("\n")
    missing = []
    for path in filter(None, files):
        comment = comment_for(path)
        full = os.path.join(root, path)
        if comment is None or not os.path.isfile(full):
            continue
        with open(full, encoding="utf-8") as f:
            text = f.read()
        if TAG in "\n".join(text.split("\n")[:3]):
            continue
        missing.append(path)
        if not check:
            mode = os.stat(full).st_mode
            with open(full, "w", encoding="utf-8") as f:
                f.write(with_header(text, comment))
            os.chmod(full, mode)
    for path in missing:
        print(path)
    return 1 if check and missing else 0


if __name__ == "__main__":
    sys.exit(main())
