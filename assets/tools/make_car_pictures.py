#!/usr/bin/env python3
"""Draws the demo car pictures with ImageMagick's convert: a front and a side view of the demo
order's car, a JPEG and a BMP (the two kinds the picture window's file dialog offers), into
assets/install/carpics. The demo database stores their paths relative to the installation folder.

Run from anywhere: python3 assets/tools/make_car_pictures.py
"""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "install", "carpics")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
STRIP = ["-strip"]


def convert(args, out):
    subprocess.run(["convert", *args, *STRIP, out], check=True)


def side_view():
    body = "polygon 40,300 70,220 230,200 300,120 540,120 640,200 820,215 860,270 860,310 40,310"
    return ["-size", "900x420", "gradient:#e8f1fb-#b9cfe6",
            "-fill", "#5b6b7a", "-draw", "rectangle 0,340 900,420",
            "-fill", "#c0392b", "-draw", body,
            "-fill", "#d6eaff", "-draw", "polygon 315,135 410,135 410,200 250,200",
            "-draw", "polygon 430,135 530,135 610,200 430,200",
            "-fill", "#1b2631", "-draw", "circle 210,315 210,365", "-draw", "circle 690,315 690,365",
            "-fill", "#aab7b8", "-draw", "circle 210,315 210,340", "-draw", "circle 690,315 690,340",
            "-font", FONT, "-pointsize", "28", "-fill", "#1b2631", "-draw", "text 30,45 '川A12345 侧面'"]


def front_view():
    return ["-size", "640x480", "gradient:#f4f6f7-#c9d6df",
            "-fill", "#5b6b7a", "-draw", "rectangle 0,400 640,480",
            "-fill", "#c0392b", "-draw", "roundrectangle 110,170 530,380 30,30",
            "-fill", "#d6eaff", "-draw", "polygon 170,180 470,180 430,100 210,100",
            "-fill", "#fdfefe", "-draw", "rectangle 230,300 410,340",
            "-fill", "#1b2631", "-font", FONT, "-pointsize", "26", "-draw", "text 247,330 '川A12345'",
            "-fill", "#f7dc6f", "-draw", "circle 165,245 165,275", "-draw", "circle 475,245 475,275",
            "-fill", "#1b2631", "-draw", "rectangle 130,380 200,420", "-draw", "rectangle 440,380 510,420",
            "-font", FONT, "-pointsize", "28", "-draw", "text 20,45 '川A12345 正面'"]


def main():
    os.makedirs(OUT, exist_ok=True)
    convert(front_view(), os.path.join(OUT, "demo_front.jpg"))
    convert(side_view() + ["-colors", "64", "-type", "Palette"], "BMP3:" + os.path.join(OUT, "demo_side.bmp"))


if __name__ == "__main__":
    main()
