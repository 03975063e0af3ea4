#!/usr/bin/env python3
"""The include-rule check passes on a tree that keeps the rules and fails on each planted break."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-includes.py")

# A small tree in the shape of the real one: layered libraries with include/ folders, and the
# room client's core, room window folder and panel folders.
CLEAN = {
    "platform/include/platform/Win32.h": "",
    "platform/kernel/Kernel.cpp": '#include "platform/Win32.h"\n',
    "common/include/common/Log.h": '#include "platform/Win32.h"\n#include <string>\n',
    "kite2d/include/kite2d/Sprite.h": '#include "platform/Win32.h"\n',
    "skin/include/skin/Button.h": '#include "common/Log.h"\n#include "kite2d/Sprite.h"\n',
    "hall/HallMain.cpp": '#include "skin/Button.h"\n#include "HallPanels.h"\n#include "Generated.pb.h"\n',
    "hall/HallPanels.h": "",
    "avclient/core/view/RootPanel.h": '#include "common/Log.h"\n',
    "avclient/core/session/RoomSession.cpp":
        '#include "core/view/RootPanel.h"\n#include "RoomSession.h"\n#include "core/worker/Dispatch.h"\n',
    "avclient/core/session/RoomSession.h": "",
    "avclient/core/worker/Dispatch.h": '#include "core/state/Record.h"\n',
    "avclient/core/state/Record.h": '#include "core/state/detail/Format.h"\n',
    "avclient/core/state/detail/Format.h": "",
    "avclient/ui/PanelHost.h": '#include "core/view/RootPanel.h"\n',
    "avclient/chat/ChatPanel.cpp": '#include "ui/PanelHost.h"\n#include "chat/ChatRows.h"\n',
    "avclient/chat/ChatRows.h": "",
    "avclient/gifts/GiftPanel.cpp": '#include "ui/PanelHost.h"\n',
    "avclient/app/Main.cpp": '#include "chat/ChatRows.h"\n#include "ui/PanelHost.h"\n',
    "tests/avclient/ChatTest.cpp": '#include "chat/ChatRows.h"\n#include "hall/HallPanels.h"\n',
}

# (what is planted, file, its text, words the report must hold)
BREAKS = [
    ("core includes the room window", "avclient/core/session/Seats.cpp", '#include "ui/PanelHost.h"\n',
     "avclient/core/session/Seats.cpp:1: #include \"ui/PanelHost.h\": the room client's core includes ui/"),
    ("core includes a panel", "avclient/core/worker/Queue.h", '\n#include "gifts/GiftPanel.cpp"\n',
     "avclient/core/worker/Queue.h:2: #include \"gifts/GiftPanel.cpp\": the room client's core includes gifts/"),
    ("panel includes a sibling panel", "avclient/gifts/GiftRows.cpp", '#include "chat/ChatRows.h"\n',
     "the panel folder gifts/ includes its sibling chat/"),
    ("a lower layer includes a higher", "common/Log.cpp", '#include "skin/Button.h"\n',
     "common includes skin, a layer above it"),
    ("a program includes another", "hall/Room2.cpp", '#include "../avclient/chat/ChatRows.h"\n',
     "hall includes avclient, a library beside it"),
    ("the room window and a panel include each other", "avclient/ui/RoomWindow.cpp",
     '#include "chat/ChatRows.h"\n', "folder loop: avclient/chat, avclient/ui"),
    ("two of the core's folders include each other", "avclient/core/worker/Worker.cpp",
     '#include "core/session/RoomSession.h"\n', "folder loop: avclient/core/session, avclient/core/worker"),
    ("three of the core's folders include each other round a loop", "avclient/core/state/Session.cpp",
     '#include "core/session/RoomSession.h"\n',
     "folder loop: avclient/core/session, avclient/core/state, avclient/core/worker"),
    ("a core folder and its subfolder include each other", "avclient/core/state/detail/Parse.h",
     '#include "core/state/Record.h"\n', "folder loop: avclient/core/state, avclient/core/state/detail"),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, check=False)


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            result = run_check(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout, "")

    def test_each_planted_break_fails_and_is_named(self):
        for what, path, text, report in BREAKS:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, dict(CLEAN, **{path: text}))
                result = run_check(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(report, result.stdout)

    def test_the_build_folder_is_not_read(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(CLEAN, **{"build/avclient/core/Gen.cpp": '#include "ui/PanelHost.h"\n'}))
            self.assertEqual(run_check(root).returncode, 0)


if __name__ == "__main__":
    unittest.main()
