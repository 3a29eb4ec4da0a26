"""The web fixture's configuration and booth files, read independently of the programs, and
bloxbull run on a scratch copy of them."""
import os
import shutil
import subprocess
import tempfile

SOURCE_DIR = os.environ.get("SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BLOXBULL = os.environ["BLOXBULL_BIN"]
FIXTURE = os.path.join(SOURCE_DIR, "tests", "bulletin", "data", "web_booths")


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def dos_lines(data):
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def shown(raw):
    """A stored text as Unicode: control bytes dropped, code page 437 decoded."""
    return bytes(b for b in raw if b >= 32 and b != 127).decode("cp437")


def find_case_insensitive(directory, name):
    for entry in os.listdir(directory):
        if entry.lower() == name.lower():
            return os.path.join(directory, entry)
    return None


def expected_booths(root):
    """What every listed booth holds, from the files: (bbs name, booths). A booth whose file
    is missing is None."""
    cfg = dos_lines(read_file(os.path.join(root, "BALLOTIX.CFG")))
    data_dir = os.path.join(root, cfg[3].decode("ascii").replace("\\", "/"))
    booths = []
    for k in range(int(cfg[8])):
        listed = cfg[9 + 2 * k].decode("ascii").lstrip("!")
        path = find_case_insensitive(data_dir, listed + ".VTE")
        if path is None:
            booths.append(None)
            continue
        lines = dos_lines(read_file(path))
        pairs = lines[9:]
        booths.append({
            "number": k + 1,
            "file": listed,
            "name": shown(lines[0]),
            "description": shown(cfg[10 + 2 * k][:60]),
            "mandatory": cfg[9 + 2 * k].startswith(b"!"),
            "addChoices": lines[3] == b"yes",
            "changeVotes": lines[4] == b"yes",
            "minAccess": int(lines[6]),
            "creator": shown(lines[1]),
            "created": shown(lines[2]),
            "totalVotes": int(lines[5]),
            "question": shown(lines[7][:70]),
            "choices": [{"text": shown(pairs[i + 1][:70]), "votes": int(pairs[i])}
                        for i in range(0, len(pairs), 2)],
        })
    return shown(cfg[5]), booths


class ScratchCopy:
    """A scratch copy of the fixture; removed on exit."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="bx-web-")
        shutil.copytree(FIXTURE, self.path, dirs_exist_ok=True)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
        return False

    def file(self, name):
        return os.path.join(self.path, name)

    def read(self, name):
        return read_file(self.file(name))

    def run(self, *args, env=None):
        """bloxbull run in the copy with its output on pipes."""
        full_env = dict(os.environ)
        full_env.update(env or {})
        return subprocess.run([BLOXBULL, *args], cwd=self.path, env=full_env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
