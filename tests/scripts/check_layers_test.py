#!/usr/bin/env python3
"""scripts/check-layers on small planted trees: each rule catches its bad include by file:line,
and the includes the layering allows pass. Usage: check_layers_test.py path/to/check-layers"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None


def plant(tree, files):
    for path, text in files.items():
        full = os.path.join(tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run(files):
    with tempfile.TemporaryDirectory() as tree:
        plant(tree, {"engine/base/Log.h": "#pragma once\n", "game/shell/GameControl.h": "#pragma once\n"})
        plant(tree, files)
        done = subprocess.run([sys.executable, CHECK, tree], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_allowed_includes_pass(self):
        code, out = run({
            "engine/scene/Node.h": '#pragma once\n#include "engine/base/Log.h"\n#include <vector>\n#include <pugixml.hpp>\n',
            "engine/scene/Node.cpp": '#include "Node.h"\n',
            "game/data/PlayerClass.h": '#include "engine/base/Log.h"\n#include "game/platform/Seams.h"\n',
            "game/widgets/ListApp.cpp": '#include "game/shell/GameControl.h"\n#include "game/data/PlayerClass.h"\n',
            "game/city/city.cpp": '#include "game/city/city.h"\n#include "game/widgets/ListApp.h"\n'
                                  '#include "game/battle/MapClass.h"\n',
            "game/shell/GameControl.cpp": '#include "game/city/city.h"\n#include "game/heroes/openvip.h"\n',
            "app/main.cpp": '#include "game/shell/GameControl.h"\n',
            "game/rules/FightRules.cpp": '#include "game/rules/FightRules.h"\n#include "game/data/HeroObject.h"\n'
                                         '#include "engine/base/Log.h"\n',
            "game/battle/play.cpp": '#include "game/rules/BattleRules.h"\n',
            "tools/assetgen/Catalog.cpp": '#include "game/data/AssetCatalogue.h"\n',
            # Down the engine's modules, and its private readers from the engine, its tests and
            # the fuzzers (the render benchmark by name).
            "engine/ui/SpriteFrameCache.cpp": '#include "engine/render/TextureCache.h"\n'
                                              '#include "engine/resources/private/PlistReader.h"\n'
                                              '#include "engine/scene/Director.h"\n',
            "engine/render/SdlRenderer.cpp": '#include "engine/resources/private/ImageDecoder.h"\n',
            "engine/audio/SdlAudio.cpp": '#include "engine/render/SdlQuietStderr.h"\n',
            "engine/resources/private/TmxReader.cpp": '#include "Compression.h"\n#include "engine/base/Log.h"\n',
            "tests/engine/resources/ReadersTest.cpp": '#include "engine/resources/private/FntReader.h"\n',
            "tests/assets/AssetsTest.cpp": '#include "engine/resources/private/ArmatureReader.h"\n',
            "fuzz/tmx_fuzzer.cpp": '#include "engine/resources/private/TmxReader.h"\n',
            "bench/bench_render.cpp": '#include "engine/resources/private/ImageDecoder.h"\n',
        })
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_each_rule_names_the_offending_include(self):
        cases = {
            "engine/ui/Sprite.cpp": ('// a picture\n#include "engine/base/Log.h"\n#include "game/data/PlayerClass.h"\n',
                                     "engine/ui/Sprite.cpp:3: includes game/data/PlayerClass.h"),
            "engine/render/Up.cpp": ('#include "../../app/GameHost.h"\n',
                                     "engine/render/Up.cpp:1: includes app/GameHost.h"),
            "game/data/HeroObject.cpp": ('#include "game/shell/GameControl.h"\n',
                                         "game/data/HeroObject.cpp:1: includes game/shell/GameControl.h"),
            "game/data/ItemObject.cpp": ('#include "game/heroes/openvip.h"\n',
                                         "game/data/ItemObject.cpp:1: includes game/heroes/openvip.h"),
            "game/heroes/openwin.cpp": ('#include "game/city/city.h"\n',
                                        "game/heroes/openwin.cpp:1: includes game/city/city.h"),
            "game/battle/play.cpp": ('#include <game/city/cityRaids.h>\n',
                                     "game/battle/play.cpp:1: includes game/city/cityRaids.h"),
            "game/city/buytree.cpp": ('#include "game/heroes/ListHero.h"\n',
                                      "game/city/buytree.cpp:1: includes game/heroes/ListHero.h"),
            "game/widgets/ListItem.cpp": ('#include "game/city/buysilver.h"\n',
                                          "game/widgets/ListItem.cpp:1: includes game/city/buysilver.h"),
            "game/shell/menu.cpp": ('#include "app/ScenarioRunner.h"\n',
                                    "game/shell/menu.cpp:1: includes app/ScenarioRunner.h"),
            # The rules stand on the data and engine/base alone: no screen, controller or drawing.
            "game/rules/RaidRules.cpp": ('#include "game/rules/RaidRules.h"\n#include "game/shell/GameControl.h"\n',
                                         "game/rules/RaidRules.cpp:2: includes game/shell/GameControl.h"),
            "game/rules/VipRules.cpp": ('#include "game/city/city.h"\n',
                                        "game/rules/VipRules.cpp:1: includes game/city/city.h"),
            "game/rules/FarmRules.h": ('#include "engine/ui/Sprite.h"\n',
                                       "game/rules/FarmRules.h:1: includes engine/ui/Sprite.h"),
            "game/data/PlayerClass.cpp": ('#include "game/rules/HeroRules.h"\n',
                                          "game/data/PlayerClass.cpp:1: includes game/rules/HeroRules.h"),
            # A private reader from anywhere but the engine, its tests and the fuzzers.
            "game/battle/LevelView.cpp": ('#include "engine/ui/Sprite.h"\n#include "engine/resources/private/TmxReader.h"\n',
                                          "game/battle/LevelView.cpp:2: includes engine/resources/private/TmxReader.h"),
            "app/GameHost.cpp": ('#include "engine/resources/private/PlistReader.h"\n',
                                 "app/GameHost.cpp:1: includes engine/resources/private/PlistReader.h"),
            "tests/game/city/CityTest.cpp": ('#include "engine/resources/private/ImageDecoder.h"\n',
                                             "tests/game/city/CityTest.cpp:1: includes engine/resources/private/"),
            "bench/bench_city.cpp": ('#include "engine/resources/private/FntReader.h"\n',
                                     "bench/bench_city.cpp:1: includes engine/resources/private/FntReader.h"),
            # Up the engine's modules, across a shared rank, and from a module with no rank.
            "engine/resources/FileUtils.cpp": ('#include "engine/render/Texture.h"\n',
                                               "engine/resources/FileUtils.cpp:1: includes engine/render/Texture.h"),
            "engine/render/Renderer.cpp": ('#include "engine/base/Log.h"\n#include "engine/scene/Node.h"\n',
                                           "engine/render/Renderer.cpp:2: includes engine/scene/Node.h"),
            "engine/scene/Director.cpp": ('#include "engine/audio/Audio.h"\n',
                                          "engine/scene/Director.cpp:1: includes engine/audio/Audio.h"),
            "engine/net/Socket.cpp": ('#include "engine/base/Log.h"\n',
                                      "engine/net/Socket.cpp:1: includes engine/base/Log.h"),
        }
        code, out = run({path: text for path, (text, _) in cases.items()})
        self.assertEqual(code, 1, out)
        for path, (_, expected) in cases.items():
            with self.subTest(path=path):
                self.assertIn(expected, out)
        self.assertEqual(len(out.splitlines()), len(cases), out)

    def test_the_map_exception_is_for_the_city_only(self):
        code, out = run({"game/heroes/openvip.cpp": '#include "game/battle/MapClass.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn("game/heroes/openvip.cpp:1: includes game/battle/MapClass.h", out)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main(verbosity=2)
