#!/usr/bin/env python3
"""scripts/check-format on a small planted checkout: a badly formatted file fails the check by
name, a well formatted one is left out of the report, an untracked one is not looked at.
Usage: check_format_test.py path/to/check-format path/to/.clang-format"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = None
STYLE = None

GOOD = "int twice(int x) {\n    return 2 * x;\n}\n"
BAD = "int  twice( int x ){return 2*x;}\n"


def checkout(tree, files):
    shutil.copy(STYLE, os.path.join(tree, ".clang-format"))
    for path, text in files.items():
        full = os.path.join(tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    subprocess.run(["git", "init", "-q", tree], check=True)
    subprocess.run(["git", "-C", tree, "add", "."], check=True)


class CheckFormat(unittest.TestCase):
    def run_check(self, tree):
        done = subprocess.run(["bash", CHECK, tree], capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_a_formatted_tree_passes(self):
        with tempfile.TemporaryDirectory() as tree:
            checkout(tree, {"game/good.cpp": GOOD, "game/good.h": "#pragma once\n"})
            code, out = self.run_check(tree)
            self.assertEqual(code, 0, out)

    def test_a_badly_formatted_file_is_named(self):
        with tempfile.TemporaryDirectory() as tree:
            checkout(tree, {"game/good.cpp": GOOD, "engine/bad.cpp": BAD, "game/bad.h": BAD})
            with open(os.path.join(tree, "untracked.cpp"), "w") as f:
                f.write(BAD)
            code, out = self.run_check(tree)
            self.assertEqual(code, 1, out)
            self.assertEqual(out.splitlines(), ["engine/bad.cpp: not formatted with .clang-format",
                                                "game/bad.h: not formatted with .clang-format"])


if __name__ == "__main__":
    STYLE = sys.argv.pop(2)
    CHECK = sys.argv.pop(1)
    unittest.main(verbosity=2)
