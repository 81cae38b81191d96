#!/usr/bin/env python3
"""Writes the client's generated assets. Everything is drawn or synthesised from code, so a
second run writes the same bytes.

  make_assets.py skins OUT_DIR --png-writer TOOL --work DIR
      OUT_DIR/skin1/ and OUT_DIR/skin2/: skin.ini, the skin library's pictures and icons,
      skin.ico, CommDlgBK.bmp, logo.bmp, px.zip and waitsolo0.png-waitsolo3.png (the PNG frames
      are written by TOOL, our PNG writer over libpng, from raw pictures left in DIR)
  make_assets.py hall OUT_DIR
      OUT_DIR/Share/Image/face/ (N.bmp, face.ini) and OUT_DIR/Share/Image/portrait/ (N_0.bmp)
  make_assets.py program OUT_DIR
      the pictures, icons and sounds (sound_ID.wav) of the program's resource script
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The helpers that the generators share (bmp_file) sit one folder up.
sys.path.insert(1, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import hall  # noqa: E402
import program_art  # noqa: E402
import skins  # noqa: E402
import sounds  # noqa: E402
from paint import ppm_file  # noqa: E402


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_skins(out_dir, png_writer, work_dir):
    conversions = []
    for theme in skins.THEMES:
        files, frames = skins.skin_files(theme)
        folder = os.path.join(out_dir, theme.folder)
        for name, data in files:
            write(os.path.join(folder, name), data)
        for name, width, height, pixels in frames:
            raw = os.path.join(work_dir, theme.folder, name[:-4] + ".ppm")
            write(raw, ppm_file(width, height, pixels))
            conversions += [raw, os.path.join(folder, name)]
    subprocess.run([png_writer] + conversions, check=True)


def make_hall(out_dir):
    for name, data in hall.hall_files():
        write(os.path.join(out_dir, *name.split("/")), data)


def make_program(out_dir):
    for name, data in program_art.program_files() + sounds.sound_files():
        write(os.path.join(out_dir, name), data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=("skins", "hall", "program"))
    parser.add_argument("out_dir")
    parser.add_argument("--png-writer")
    parser.add_argument("--work")
    args = parser.parse_args()
    out_dir = os.path.abspath(args.out_dir)
    if args.what == "skins":
        if not args.png_writer or not args.work:
            parser.error("skins need --png-writer and --work")
        make_skins(out_dir, args.png_writer, os.path.abspath(args.work))
    elif args.what == "hall":
        make_hall(out_dir)
    else:
        make_program(out_dir)


if __name__ == "__main__":
    main()
