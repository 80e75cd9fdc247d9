#!/usr/bin/env python3
"""The include check (scripts/check-includes.py) on small projects of its own: a layered tree that
keeps the rules, and that tree with one fault added per case."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes.py")

ENTRIES = """include(NwtLayering)
nwt_library_layer(base LAYER 0 FOLDERS base USES Qt6::Core)
nwt_library_layer(low LAYER 1 FOLDERS low USES base)  # a comment (with parentheses)
nwt_library_layer(side LAYER 1 FOLDERS side USES base)
nwt_library_layer(high LAYER 2 FOLDERS high high/part
                  USES low base)
nwt_library_layer(prog LAYER 2 FILES high/main.cpp USES high)
"""

TABLE_HEAD = """# Architecture

## Libraries

| layer | library | folders | may link | notes |
|---|---|---|---|---|
"""
TABLE_ROWS = [
    "| 0 | `base` | base | `Qt6::Core` | the bottom |",
    "| 1 | `low` | low | `base` | |",
    "| 1 | `side` | side | `base` | |",
    "| 2 | `high` | high, high/part | `low`, `base` | |",
    "| 2 | exe `prog` | high/main.cpp | `high` | |",
]
TABLE_TAIL = "\n## Next section\n\n| 9 | `ignored` | x | `y` | |\n"

FILES = {
    "src/base/base.h": "#pragma once\n",
    "src/base/base.cpp": '#include "base/base.h"\n',
    "src/low/low.h": '#pragma once\n#include "base/base.h"\n#include <QString>\n',
    "src/low/low.cpp": '#include "low.h"\n',
    "src/side/side.cpp": '#include "base/base.h"\n',
    "src/high/high.h": '#pragma once\n#include "low/low.h"\n',
    "src/high/high.cpp": '#include "high.h"\n#include "part/part.h"\n#include "generated/revision.h"\n',
    "src/high/other.h": "#pragma once\n",
    "src/high/part/part.h": '#pragma once\n#include "high/other.h"\n',
    "src/high/main.cpp": '#include "high/high.h"\n',
}


def table(rows=None):
    return TABLE_HEAD + "\n".join(TABLE_ROWS if rows is None else rows) + "\n" + TABLE_TAIL


# name, files changed or added (None removes one), extra arguments, exit code, texts the output holds
CASES = [
    ("keeps the layers", {}, [], 0,
     ["The include graph keeps the layers.", "2  high [high, prog] -> low(1) high/part(1)",
      "note: inside high the folders high <-> high/part include each other", "0 circles between files"]),
    ("arrow back up", {"src/low/low.cpp": '#include "low.h"\n#include "high/high.h"\n'}, [], 1,
     ["error: src/low/low.cpp:2 includes high/high.h: an arrow back up, low (layer 1) into high (layer 2)",
      "error: the folders high <-> high/part <-> low include each other in a circle across high, low"]),
    ("into a later entry of the same layer", {"src/low/low.cpp": '#include "side/side.h"\n',
                                              "src/side/side.h": "#pragma once\n"}, [], 1,
     ["error: src/low/low.cpp:1 includes side/side.h: an arrow back up, low (layer 1) into side (layer 1)"]),
    ("sideways", {"src/side/side.cpp": '#include "low/low.h"\n'}, [], 1,
     ["error: src/side/side.cpp:1 includes low/low.h: side may not use low (its entry allows base)"]),
    ("through another library", {"src/high/main.cpp": '#include "high/high.h"\n#include "low/low.h"\n'}, [], 1,
     ["error: src/high/main.cpp:2 includes low/low.h: prog may not use low (its entry allows high)"]),
    ("known include", {"src/low/low.cpp": '#include "high/high.h"\n',
                       "cmake/NwtLibraries.cmake": ENTRIES
                       + 'nwt_known_include(FROM low TO high/high.h BECAUSE "it moves (soon)")\n'}, [], 0,
     ["note: known: src/low includes high/high.h: it moves (soon)", "The include graph keeps the layers."]),
    ("stale known include", {"cmake/NwtLibraries.cmake": ENTRIES
                             + 'nwt_known_include(FROM low TO high/high.h BECAUSE "moved")\n'}, [], 0,
     ["note: stale: src/low no longer includes high/high.h"]),
    ("folder without an entry", {"src/extra/extra.cpp": '#include "base/base.h"\n'}, [], 1,
     ["error: src/extra holds sources, but no entry names the folder"]),
    ("table: other layer", {"ARCHITECTURE.md": table(
        [row.replace("| 1 | `low`", "| 2 | `low`") for row in TABLE_ROWS])}, [], 1,
     ["error: ARCHITECTURE.md puts low in layer 2, its entry in layer 1"]),
    ("table: other links", {"ARCHITECTURE.md": table(
        [row.replace("`low`, `base`", "`low`") for row in TABLE_ROWS])}, [], 1,
     ["error: ARCHITECTURE.md says high may link low, its entry low base"]),
    ("table: other folders", {"ARCHITECTURE.md": table(
        [row.replace("high, high/part", "high") for row in TABLE_ROWS])}, [], 1,
     ["error: ARCHITECTURE.md gives high the folders \"high\", its entry high, high/part"]),
    ("table: row missing", {"ARCHITECTURE.md": table(TABLE_ROWS[:2] + TABLE_ROWS[3:])}, [], 1,
     ["error: ARCHITECTURE.md's Libraries table has no row for side"]),
    ("table: other order", {"ARCHITECTURE.md": table(
        [TABLE_ROWS[0], TABLE_ROWS[2], TABLE_ROWS[1]] + TABLE_ROWS[3:])}, [], 1,
     ["error: ARCHITECTURE.md's Libraries table lists the libraries in another order than the entries"]),
    ("circle between files", {"src/base/a.h": '#pragma once\n#include "base/b.h"\n',
                              "src/base/b.h": '#pragma once\n#include "a.h"\n'}, [], 0,
     ["note: files include each other in a circle: base/a, base/b", "1 circles between files"]),
    ("circle between files, strict", {"src/base/a.h": '#pragma once\n#include "base/b.h"\n',
                                      "src/base/b.h": '#pragma once\n#include "a.h"\n'}, ["--strict-files"], 1,
     ["error: files include each other in a circle: base/a, base/b"]),
    ("a class split by concern is one unit", {"src/base/big.h": '#pragma once\n',
                                              "src/base/big.cpp": '#include "big.h"\n',
                                              "src/base/big_part.cpp": '#include "big.h"\n#include "base/c.h"\n',
                                              "src/base/c.h": '#pragma once\n#include "base/big.h"\n'}, [], 0,
     ["note: files include each other in a circle: base/big, base/c"]),
]


class TestCheckIncludes(unittest.TestCase):
    def run_check(self, changes, arguments):
        with tempfile.TemporaryDirectory() as project:
            files = dict(FILES)
            files["cmake/NwtLibraries.cmake"] = ENTRIES
            files["ARCHITECTURE.md"] = table()
            files.update(changes)
            for path, text in files.items():
                if text is None:
                    continue
                full = os.path.join(project, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, *arguments, project], capture_output=True, text=True,
                                  timeout=60)
            return done.returncode, done.stdout + done.stderr

    def test_cases(self):
        for name, changes, arguments, code, texts in CASES:
            with self.subTest(name):
                result, output = self.run_check(changes, arguments)
                self.assertEqual(result, code, output)
                for text in texts:
                    self.assertIn(text, output)


if __name__ == "__main__":
    unittest.main()
