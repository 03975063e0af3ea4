#!/usr/bin/env python3
"""Draws the product's program icon (resource 128 of the hall and the setup programs) in the
picture set's look. The icon is kept in the source tree (hall/resources/KQClientHall.png), so run
this when the look changes:  make_icon.py <out.png> [size]"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art import canvas, scenes  # noqa: E402


def main():
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 128
    pic = canvas.Picture(size, size, ss=4)
    scenes.program_icon(pic)
    pic.render().save(sys.argv[1], "PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
