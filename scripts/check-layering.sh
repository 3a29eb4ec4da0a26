#!/usr/bin/env bash
# Checks the include graph between folders: every library's folder includes only folders at or
# below it in the layering (base <- serial <- term <- door/records <- door/session <- door/voting
# <- door/manage <- door), bulletin and setup use only the few libraries they are built on, and
# nothing includes bulletin/ or setup/ but their own folder, the tests and the benchmarks.
# Prints every include that points the wrong way and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 - <<'EOF'
import os
import re
import subprocess
import sys

# The door's chain: a folder may include its own rank and those below.
chain = ["base", "serial", "term", "door/records", "door/session", "door/voting", "door/manage",
         "door"]
allowed = {folder: set(chain[: rank + 1]) for rank, folder in enumerate(chain)}
allowed["bulletin"] = {"base", "door/records", "bulletin"}
allowed["setup"] = {"base", "serial", "term", "door/records", "setup"}
allowed["league"] = {"base", "door/records", "league"}
# Tests and benchmarks sit above everything; they are not checked.
unchecked_roots = ("tests", "bench")

include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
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
    with open(path, encoding="latin-1") as source:
        for number, line in enumerate(source, 1):
            match = include_line.match(line)
            if not match:
                continue
            target = match.group(1)
            # Includes are written from the project's root; one beside the file is its own folder.
            if not os.path.exists(target) and os.path.exists(os.path.join(folder, target)):
                target = os.path.join(folder, target)
            target_folder = os.path.dirname(os.path.normpath(target))
            if target_folder not in allowed[folder]:
                faults.append(f"{path}:{number}: {folder or '.'} includes {target}")

for fault in faults:
    print(fault)
if faults:
    print(f"check-layering: {len(faults)} include(s) against the layering", file=sys.stderr)
    sys.exit(1)
print("check-layering: every include points down the layering")
EOF
