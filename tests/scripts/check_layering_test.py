#!/usr/bin/env python3
"""The layering check: a tree built here with the project's real layer table, one include per
case, must pass or fail as the layer order says; the project's own tree must pass."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "check_layering.py"


def run_check(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class LayeringCheck(unittest.TestCase):
    def tree(self, files):
        root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, root)
        (root / "src").mkdir()
        shutil.copy(REPO / "src" / "CMakeLists.txt", root / "src" / "CMakeLists.txt")
        for name, text in files.items():
            path = root / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return root

    def test_allowed_includes_pass(self):
        cases = {
            "race/A.cpp": '#include "race/A.h"\n#include "kit/B.h"\n#include "core/C.h"\n#include <vector>\n',
            "scenes/S.cpp": '#include "menu/M.h"\n#include "platform/ui/Text.h"\n#include <nlohmann/json.hpp>\n',
            "platform/store/D.cpp": "#include <sqlite3.h>\n",
            "platform/physics/P.cpp": "#include <btBulletDynamicsCommon.h>\n",
            "platform/render/R.cpp": "#include <epoxy/gl.h>\n#include <SDL.h>\n",
            "platform/input/I.cpp": '#include "platform/runtime/Log.h"\n#include <SDL.h>\n',
            "platform/ui/U.cpp": '#include "platform/input/InputListeners.h"\n',
        }
        for name, text in cases.items():
            with self.subTest(name=name):
                result = run_check(self.tree({name: text}))
                self.assertEqual(result.returncode, 0, result.stdout)

    def test_wrong_includes_fail_and_name_the_line(self):
        cases = [
            # (file, its text, what the report must say)
            ("race/RaceManager.cpp", '#include "race/X.h"\n#include "career/RaceStartupScript.h"\n',
             'src/race/RaceManager.cpp:2: race may not include career ("career/RaceStartupScript.h")'),
            ("kit/Label.cpp", '#include "race/Statistics.h"\n', "kit may not include race"),
            ("services/Ads.cpp", '#include "menu/StoreManager.h"\n', "services may not include menu"),
            ("menu/M.cpp", '#include "kitmenu/K.h"\n', "menu may not include kitmenu"),
            ("kitmenu/K.cpp", '#include "menu/M.h"\n', "kitmenu may not include menu"),
            ("platform/runtime/E.cpp", '#include "core/Keys.h"\n', "platform/runtime may not include core"),
            ("platform/ui/B.cpp", '#include "platform/render/Camera.h"\n', "platform/ui may not include platform/render"),
            ("platform/input/T.cpp", '#include "platform/ui/Selectable.h"\n', "platform/input may not include platform/ui"),
            ("platform/input/B.cpp", '#include "platform/packages/BikePhysicsController.h"\n',
             "platform/input may not include platform/packages"),
            ("race/Physics.cpp", "#include <btBulletDynamicsCommon.h>\n", "<btBulletDynamicsCommon.h> belongs to platform/physics"),
            ("app/Loop.cpp", "#include <SDL.h>\n", "<SDL.h> belongs to"),
            ("scenes/Gl.cpp", "#include <epoxy/gl.h>\n", "<epoxy/gl.h> belongs to platform/render"),
            ("career/Save.cpp", "#  include <sqlite3.h>\n", "<sqlite3.h> belongs to platform/store"),
            ("platform/runtime/Db.cpp", "#include <sqlite3.h>\n", "not platform/runtime"),
            ("tools/Other.cpp", '#include "core/Keys.h"\n', "src/tools/Other.cpp: its folder is not a layer"),
            ("core/Odd.cpp", '#include "Keys.h"\n', '"Keys.h" is not under a layer folder'),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name):
                result = run_check(self.tree({name: text}))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stdout)

    def test_the_project_follows_the_layer_order(self):
        result = run_check(REPO)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
