#!/usr/bin/env python3
"""Draws the demo order's car pictures with ImageMagick's convert: the front and the left side of
a car with its plate, as a workshop's camera would take them at reception.

Writes assets/install/resvnpic/car/front.jpg and side.jpg, which the demo database's picture rows
name (db/demo/order_forms.sql).

Run from anywhere: python3 assets/tools/make_car_pictures.py
"""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "install", "resvnpic", "car")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
# Stable files: no dates or comments in the output.
STRIP = ["-strip", "-define", "jpeg:dct-method=integer", "-quality", "85"]


def convert(args, out):
    subprocess.run(["convert", *args, *STRIP, out], check=True)


def front(path):
    convert(["-size", "480x320", "gradient:#dfe8f2-#9fb3c8",
             "-fill", "#3a3f47", "-draw", "rectangle 0,250 480,320",
             "-fill", "#c0392b", "-draw", "roundrectangle 90,110 390,250 30,30",
             "-fill", "#cfe3ff", "-draw", "polygon 130,115 350,115 330,60 150,60",
             "-fill", "#f7f1c1", "-draw", "ellipse 130,185 28,18 0,360",
             "-draw", "ellipse 350,185 28,18 0,360",
             "-fill", "#1b1e23", "-draw", "rectangle 185,175 295,205",
             "-fill", "#1b1e23", "-draw", "rectangle 100,245 140,285",
             "-draw", "rectangle 340,245 380,285",
             "-fill", "#1f4e9c", "-draw", "rectangle 190,215 290,243",
             "-fill", "white", "-font", FONT, "-pointsize", "20", "-annotate", "+197+237", "川A12345"],
            path)


def side(path):
    convert(["-size", "480x320", "gradient:#e8eef4-#b7c6d6",
             "-fill", "#3a3f47", "-draw", "rectangle 0,250 480,320",
             "-fill", "#c0392b", "-draw", "polygon 40,230 60,170 150,160 200,110 330,110 380,165 440,175 450,230",
             "-fill", "#cfe3ff", "-draw", "polygon 210,120 265,120 265,165 175,165",
             "-draw", "polygon 275,120 325,120 365,165 275,165",
             "-fill", "#1b1e23", "-draw", "circle 130,235 130,275",
             "-draw", "circle 360,235 360,275",
             "-fill", "#8a8f96", "-draw", "circle 130,235 130,255",
             "-draw", "circle 360,235 360,255",
             "-fill", "#1b1e23", "-font", FONT, "-pointsize", "18", "-annotate", "+20+30", "川A12345 左侧"],
            path)


def main():
    os.makedirs(OUT, exist_ok=True)
    front(os.path.join(OUT, "front.jpg"))
    side(os.path.join(OUT, "side.jpg"))


if __name__ == "__main__":
    main()
