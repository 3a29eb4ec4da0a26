#!/usr/bin/env bash
# Checks the include graph between folders against the one table of the layering,
# cmake/layers.txt (which the build reads too): every library's folder includes only its own
# folder and the folders of the libraries its line names, and its headers only those it names
# PUBLIC (a user of the header could not compile it otherwise). Includes written with quotes
# and with angle brackets are both looked at. Tests and benchmarks sit above everything.
# Prints every include that points the wrong way and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - <<'EOF'
import os
import re
import subprocess
import sys

# library -> folder, and folder -> the folders it may include (all, and from its headers).
folder_of = {}
uses = {}
for line in open("cmake/layers.txt", encoding="ascii"):
    words = line.split()
    if not words or words[0].startswith("#"):
        continue
    library, folder, rest = words[0], words[1], words[2:]
    folder_of[library] = folder
    mode = None
    uses[library] = {"PUBLIC": [], "PRIVATE": []}
    for word in rest:
        if word in ("PUBLIC", "PRIVATE"):
            mode = word
        elif mode is None:
            sys.exit(f"cmake/layers.txt: {library}: PUBLIC or PRIVATE before {word}")
        else:
            uses[library][mode].append(word)
allowed = {}
allowed_in_headers = {}
for library, folder in folder_of.items():
    named = uses[library]["PUBLIC"] + uses[library]["PRIVATE"]
    unknown = [used for used in named if used not in folder_of]
    if unknown:
        sys.exit(f"cmake/layers.txt: {library} uses {', '.join(unknown)}, which has no line")
    allowed[folder] = {folder} | {folder_of[used] for used in named}
    allowed_in_headers[folder] = {folder} | {folder_of[used] for used in uses[library]["PUBLIC"]}
# Tests and benchmarks sit above everything; they are not checked.
unchecked_roots = ("tests", "bench")

include_line = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard",
                        "*.cpp", "*.h"], check=True, capture_output=True, text=True).stdout.split()

faults = []
for path in files:
    folder = os.path.dirname(path)
    if not os.path.isfile(path):  # deleted but not yet committed
        continue
    if folder.split("/")[0] in unchecked_roots:
        continue
    if folder not in allowed:
        faults.append(f"{path}: folder {folder or '.'} is not in the layering")
        continue
    in_header = path.endswith(".h")
    with open(path, encoding="latin-1") as source:
        for number, line in enumerate(source, 1):
            match = include_line.match(line)
            if not match:
                continue
            quoted = match.group(1) is not None
            target = match.group(1) if quoted else match.group(2)
            # Includes are written from the project's root; one beside the file is its own folder.
            if quoted and not os.path.exists(target) and os.path.exists(os.path.join(folder, target)):
                target = os.path.join(folder, target)
            target = os.path.normpath(target)
            # A system header (<vector>, <sys/stat.h>) names nothing of ours.
            if not quoted and not os.path.exists(target):
                continue
            target_folder = os.path.dirname(target)
            if target_folder not in allowed[folder]:
                faults.append(f"{path}:{number}: {folder or '.'} includes {target}")
            elif in_header and target_folder not in allowed_in_headers[folder]:
                faults.append(f"{path}:{number}: a header of {folder} includes {target}, "
                              f"which cmake/layers.txt does not name PUBLIC for it")

for fault in faults:
    print(fault)
if faults:
    print(f"check-layering: {len(faults)} include(s) against the layering", file=sys.stderr)
    sys.exit(1)
print("check-layering: every include points down the layering")
EOF
