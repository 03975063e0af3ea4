#!/usr/bin/env python3
"""The demo script skips its package query and its build once they passed and nothing they looked
at changed since, and does them again after each kind of change.

Runs scripts/demo.sh in a small tree with stand-ins for dpkg-query, cmake and the platform that
write what they were asked into a log."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

DEMO = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "demo.sh")

INSTALL_DEPS = """#!/usr/bin/env bash
packages=(
  # build
  pkg-a pkg-b
  pkg-c  # a remark
)
echo install >> "$DEMO_LOG"
"""

# Installed unless named in $MISSING.
DPKG_QUERY = """#!/usr/bin/env bash
echo dpkg-query >> "$DEMO_LOG"
for word; do
  case $word in -*) continue ;; esac
  [[ " ${MISSING:-} " == *" $word "* ]] && echo "not-installed $word" || echo "installed $word"
done
"""

PLATFORM = """#!/usr/bin/env bash
echo "platform $*" >> "$DEMO_LOG"
"""

# A build that puts back the platform and the product folder's files; it fails when asked to, and
# changes a file while it runs when asked to.
CMAKE = """#!/usr/bin/env bash
echo "cmake $*" >> "$DEMO_LOG"
[[ -n ${TOUCH_WHILE_BUILDING:-} ]] && touch "$TOUCH_WHILE_BUILDING"
[[ -z ${FAIL_BUILD:-} ]] || exit 1
while read -r file; do touch "$2/product/$file"; done < "$2/staged-product.files"
[[ -x $2/demo/kq_platform ]] || { printf '%s' '""" + PLATFORM + """' > "$2/demo/kq_platform"; chmod +x "$2/demo/kq_platform"; }
"""

TREE = {
    "src/Hall.cpp": "",
    "src/art/draw.py": "",
    "build/CMakeCache.txt": "",
    "build/build.ninja": "",
    "build/staged-product.files": "Bin/KQClientHall.exe\nBin/fonts.conf\n",
    "build/product/Bin/KQClientHall.exe": "",
    "build/product/Bin/fonts.conf": "",
}


class DemoStart(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, scratch)
        # The stand-ins and their log beside the tree, not in it.
        self.root = os.path.join(scratch, "tree")
        self.log = os.path.join(scratch, "log")
        tools = os.path.join(scratch, "tools")
        for path, text in [("../tools/dpkg-query", DPKG_QUERY), ("../tools/cmake", CMAKE),
                           ("scripts/install-deps.sh", INSTALL_DEPS), ("build/demo/kq_platform", PLATFORM)] + list(
                               TREE.items()):
            self.write(path, text)
        for program in ("../tools/dpkg-query", "../tools/cmake", "build/demo/kq_platform"):
            os.chmod(self.path(program), 0o755)
        shutil.copy(DEMO, self.path("scripts/demo.sh"))
        # Everything dates from a while ago: a start now is the next start of an unchanged tree.
        self.elapse(600)
        self.env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], DEMO_LOG=self.log, DISPLAY=":99")
        self.env.pop("BUILD_DIR", None)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, text):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "w") as out:
            out.write(text)

    def elapse(self, seconds):
        """Moves every time of the tree back, as if that long had passed since."""
        for folder, folders, files in os.walk(self.root):
            for path in [folder] + [os.path.join(folder, name) for name in folders + files]:
                then = os.lstat(path).st_mtime - seconds
                os.utime(path, (then, then), follow_symlinks=False)

    def start(self, **env):
        """Runs the demo script; its exit code and what the stand-ins were asked, by program."""
        if os.path.exists(self.log):
            os.remove(self.log)
        result = subprocess.run(["bash", self.path("scripts/demo.sh"), "--quiet"], env=dict(self.env, **env),
                                cwd=self.root, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=60)
        asked = open(self.log).read().split("\n") if os.path.exists(self.log) else []
        # A change after this start comes a while after it (the stamps date from a second before).
        self.elapse(2)
        return result.returncode, [line.split(" ")[0] for line in asked if line], asked

    def test_a_second_start_of_an_unchanged_tree_goes_straight_to_the_platform(self):
        code, asked, lines = self.start()
        self.assertEqual((0, ["dpkg-query", "cmake", "platform"]), (code, asked))
        self.assertIn("cmake --build build -j", lines[1])
        self.assertTrue(lines[1].endswith("--target kq_platform kq_product_folder"), lines[1])
        self.assertEqual("platform --run-hall --quiet", lines[2])
        self.assertEqual((0, ["platform"]), self.start()[:2])
        self.assertEqual((0, ["platform"]), self.start()[:2])

    def test_each_change_brings_back_the_check_that_looks_at_it(self):
        def touched(relative):
            return lambda: os.utime(self.path(relative))

        def added(relative):
            return lambda: self.write(relative, "")

        def removed(relative):
            return lambda: os.remove(self.path(relative))

        cases = [
            ("a source file edited", touched("src/Hall.cpp"), ["cmake"]),
            ("a file added to a source folder", added("src/art/more.py"), ["cmake"]),
            ("a file removed from a source folder", removed("src/art/draw.py"), ["cmake"]),
            ("the build configured again", touched("build/CMakeCache.txt"), ["cmake"]),
            ("the build files written again", touched("build/build.ninja"), ["cmake"]),
            ("a program of the product folder gone", removed("build/product/Bin/KQClientHall.exe"), ["cmake"]),
            ("the platform gone", removed("build/demo/kq_platform"), ["cmake"]),
            # A file of the tree as well.
            ("the package list changed", touched("scripts/install-deps.sh"), ["dpkg-query", "cmake"]),
            ("the build stamp gone", removed("build/.demo-built"), ["cmake"]),
            ("the package stamp gone", removed("build/.demo-packages"), ["dpkg-query"]),
        ]
        self.start()
        for name, change, checks in cases:
            with self.subTest(name):
                change()
                self.elapse(2)
                self.assertEqual((0, checks + ["platform"]), self.start()[:2])
                self.assertEqual((0, ["platform"]), self.start()[:2])

    def test_a_missing_package_runs_the_install_script(self):
        code, asked, _ = self.start(MISSING="pkg-c")
        self.assertEqual((0, ["dpkg-query", "install", "cmake", "platform"]), (code, asked))

    def test_a_failed_build_starts_nothing_and_is_tried_again(self):
        code, asked, _ = self.start(FAIL_BUILD="1")
        self.assertNotEqual(0, code)
        self.assertEqual(["dpkg-query", "cmake"], asked)
        self.assertEqual((0, ["cmake", "platform"]), self.start()[:2])

    def test_a_file_changed_while_the_build_ran_is_built_at_the_next_start(self):
        self.assertEqual((0, ["dpkg-query", "cmake", "platform"]),
                         self.start(TOUCH_WHILE_BUILDING=self.path("src/Hall.cpp"))[:2])
        self.assertEqual((0, ["cmake", "platform"]), self.start()[:2])
        self.assertEqual((0, ["platform"]), self.start()[:2])


if __name__ == "__main__":
    unittest.main()
