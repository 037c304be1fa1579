#!/usr/bin/env python3
"""Draws the program's icon and the pictures of the start-up screens and the home sheet with
ImageMagick's convert.

Writes the icon into assets/icon (compiled into the program), and into assets/install/resvnpic/win
(splash, sign-in, SMS side picture, navigation banner and map pictures), assets/install/bmp (the
map's function icon) and assets/install/resvnpic/main (home sheet background, picture-page
background, top strip, logo, module and function icons, each with a default for modules and
functions added later, list bullets). Every size is the pixel size of the control or the
DataWindow object that shows the picture (layout units: x * 7 / 32, y / 4), so nothing is scaled.

Run from anywhere: python3 assets/tools/make_frame_pictures.py
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIN = os.path.join(ROOT, "assets", "install", "resvnpic", "win")
MAIN = os.path.join(ROOT, "assets", "install", "resvnpic", "main")
ICON = os.path.join(ROOT, "assets", "icon")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
TITLE = "睿岱川汽车美容快修系统V8.0"

# Stable files: no dates or comments in the output.
STRIP = ["-strip", "-define", "png:exclude-chunks=date,time"]


def convert(args, out):
    subprocess.run(["convert", *args, *STRIP, out], check=True)


def car(x, y, s, colour):
    """Draw commands of a small car seen from the side, its left wheel bottom at (x, y), scale s."""
    def p(px, py):
        return "%d,%d" % (x + px * s, y + py * s)
    body = " ".join(p(a, b) for a, b in [(0, -6), (2, -10), (10, -11), (15, -17), (30, -17), (37, -11),
                                         (46, -10), (48, -6), (48, -3), (0, -3)])
    return ["-fill", colour, "-draw", "polygon " + body,
            "-fill", "#0b2545", "-draw", "circle %s %s" % (p(11, -3), p(11, 1)),
            "-draw", "circle %s %s" % (p(37, -3), p(37, 1)),
            "-fill", "#cfe3ff", "-draw", "polygon " + " ".join(p(a, b) for a, b in [(16, -15), (22, -15), (22, -11), (12, -11)]),
            "-draw", "polygon " + " ".join(p(a, b) for a, b in [(24, -15), (29, -15), (34, -11), (24, -11)])]


def text(size, colour, x, y, words, gravity="NorthWest", weight=None):
    args = ["-font", FONT, "-pointsize", str(size), "-fill", colour, "-gravity", gravity]
    if weight:
        args += ["-stroke", colour, "-strokewidth", str(weight)]
    args += ["-annotate", "+%d+%d" % (x, y), words]
    if weight:
        args += ["-stroke", "none"]
    return args


def splash():
    w, h = 437, 286
    convert(["-size", "%dx%d" % (w, h), "gradient:#0a2f63-#1b6fc2",
             "-fill", "#ffffff18", "-draw", "circle 380,40 470,40", "-draw", "circle 60,260 150,260",
             "-fill", "#ffffff30", "-draw", "rectangle 0,196 437,198",
             *car(150, 182, 3, "#e8f1ff"),
             *text(22, "#ffffff", 0, 44, TITLE, "North", 0.6),
             *text(12, "#cfe3ff", 0, 84, "汽车美容 · 快修 · 会员一体化管理", "North"),
             *text(10, "#cfe3ff", 14, 14, "正在启动，请稍候……", "SouthWest"),
             *text(10, "#cfe3ff", 14, 14, "V20170207", "SouthEast")],
            os.path.join(WIN, "splash_mr.jpg"))


def login():
    w, h = 430, 278
    convert(["-size", "%dx%d" % (w, h), "gradient:#0f3f7d-#0a2950",
             "-fill", "#ffffff14", "-draw", "circle 400,250 480,250",
             "-fill", "#1b6fc2", "-draw", "rectangle 0,0 430,86",
             "-fill", "#ffffff22", "-draw", "rectangle 0,84 430,86",
             *car(340, 74, 1.6, "#dbe9ff"),
             *text(17, "#ffffff", 22, 18, TITLE, "NorthWest", 0.5),
             *text(11, "#cfe3ff", 24, 52, "系统登录 · 请选择操作员并输入密码", "NorthWest"),
             "-fill", "#ffffff1c", "-stroke", "#ffffff40", "-draw", "roundrectangle 70,98 362,198 8,8", "-stroke", "none",
             *text(9, "#9fb8d8", 14, 10, "如忘记密码，请与系统管理员联系。", "SouthWest")],
            os.path.join(WIN, "login_mr.jpg"))


def sms_side():
    w, h = 146, 266
    convert(["-size", "%dx%d" % (w, h), "gradient:#00796b-#004d40",
             "-fill", "#ffffff", "-draw", "roundrectangle 28,70 118,130 12,12",
             "-draw", "polygon 50,128 44,146 66,128",
             "-fill", "#00796b", "-draw", "circle 52,100 57,100", "-draw", "circle 73,100 78,100",
             "-draw", "circle 94,100 99,100",
             *text(16, "#ffffff", 0, 160, "短信服务", "North", 0.4),
             *text(9, "#b2dfdb", 0, 190, "预约 · 提醒 · 关怀", "North")],
            os.path.join(WIN, "backup.jpg"))


def navigation_banner():
    convert(["-size", "437x60", "-define", "gradient:direction=east", "gradient:#e3f0fc-#9cc7f0",
             "-fill", "#ffffff50", "-draw", "polygon 300,0 340,0 280,60 240,60",
             "-draw", "polygon 360,0 380,0 320,60 300,60"],
            os.path.join(WIN, "bg_back1.gif"))


def navigation_map():
    """The navigation map's banner picture and operator figure, and the icon of its function rows."""
    convert(["-size", "262x150", "-define", "gradient:direction=south", "gradient:#e3f0fc-#b9d7f4",
             "-fill", "#1565c0", "-draw", "roundrectangle 20,28 92,62 8,8",
             "-draw", "roundrectangle 170,28 242,62 8,8", "-draw", "roundrectangle 95,96 167,130 8,8",
             "-stroke", "#1565c0", "-strokewidth", "3", "-draw", "line 92,45 170,45",
             "-draw", "line 56,62 131,96", "-draw", "line 206,62 131,96", "-stroke", "none",
             *text(11, "#ffffff", 33, 35, "基础"), *text(11, "#ffffff", 183, 35, "管理"),
             *text(11, "#ffffff", 108, 103, "统计")],
            "BMP3:" + os.path.join(WIN, "mainmap.bmp"))
    convert(["-size", "40x40", "xc:none", "-fill", "#1e7bd6", "-draw", "circle 20,12 20,4",
             "-draw", "roundrectangle 6,22 34,39 8,8"],
            os.path.join(WIN, "oper.GIF"))
    convert(["-size", "16x16", "xc:#ffffff", "-fill", "#f2b632", "-draw", "polygon 1,4 6,4 7,6 14,6 14,14 1,14",
             "-fill", "#ffd966", "-draw", "polygon 3,8 15,8 13,14 1,14"],
            "BMP3:" + os.path.join(ROOT, "assets", "install", "bmp", "openfile.bmp"))


def home_background():
    """The module list's background (stretched to the sheet's height) and its banner (fixed)."""
    w, h = 1920, 701
    convert(["-size", "%dx%d" % (w, h), "xc:#f4f8fc",
             "(", "-size", "174x%d" % (h - 149), "gradient:#eaf2fb-#d3e3f5", ")", "-geometry", "+0+149", "-composite",
             "-fill", "#b0c8e4", "-draw", "rectangle 173,149 174,%d" % h],
            os.path.join(MAIN, "home_bg.jpg"))
    convert(["-size", "%dx149" % w, "xc:#f4f8fc",
             "(", "-size", "%dx118" % w, "-define", "gradient:direction=east", "gradient:#0a3d7a-#1e7bd6", ")",
             "-geometry", "+0+0", "-composite",
             "-fill", "#ffffff12", "-draw", "circle 1120,10 1230,10", "-draw", "circle 960,118 1020,118",
             "-draw", "circle 1700,40 1820,40",
             "-fill", "#64b5f6", "-draw", "rectangle 0,118 %d,120" % w,
             "(", "-size", "%dx28" % w, "gradient:#e4eef9-#eaf2fb", ")", "-geometry", "+0+121", "-composite",
             "-fill", "#b0c8e4", "-draw", "rectangle 173,121 174,149"],
            os.path.join(MAIN, "banner.jpg"))


def page_background():
    w, h = 1400, 387
    convert(["-size", "%dx%d" % (w, h), "xc:#ffffff",
             "(", "-size", "%dx82" % w, "gradient:#eef5fd-#ffffff", ")", "-geometry", "+0+0", "-composite",
             "-fill", "#d7e5f5", "-draw", "rectangle 30,82 %d,82" % (w - 30)],
            os.path.join(MAIN, "page_bg.jpg"))


def top_strip():
    convert(["-size", "1238x136", "-define", "gradient:direction=east", "gradient:#0a3d7a-#1e7bd6",
             "-fill", "#ffffff12", "-draw", "circle 1150,10 1260,10",
             *text(20, "#ffffff", 100, 44, TITLE, "NorthWest", 0.5)],
            os.path.join(MAIN, "top.jpg"))


def logo():
    convert(["-size", "64x64", "xc:none",
             "-fill", "#ffffff", "-draw", "roundrectangle 2,2 61,61 14,14",
             "-fill", "#1565c0", "-draw", "roundrectangle 6,6 57,57 11,11",
             *car(8, 44, 1, "#ffffff"),
             *text(14, "#ffd54f", 0, 5, "睿岱川", "North", 0.3)],
            os.path.join(MAIN, "logo.png"))


# Module pictures by module id (m_<id>.png); "default" serves a module added without one of its own.
MODULES = {"1": ("#00897b", "#4db6ac", "基"), "2": ("#1565c0", "#64b5f6", "快"), "3": ("#ef6c00", "#ffb74d", "会"),
           "4": ("#5e35b1", "#9575cd", "系"), "exit": ("#c62828", "#ef5350", "退"),
           "default": ("#455a64", "#90a4ae", "模")}


def module_icons():
    for code, (dark, light, glyph) in MODULES.items():
        convert(["-size", "32x32", "xc:none",
                 "(", "-size", "28x28", "gradient:%s-%s" % (light, dark), ")", "-geometry", "+2+2", "-composite",
                 "(", "-size", "32x32", "xc:none", "-fill", "white", "-draw", "roundrectangle 2,2 29,29 7,7", ")",
                 "-compose", "DstIn", "-composite", "-compose", "Over",
                 *text(17, "#ffffff", 0, 2, glyph, "Center")],
                os.path.join(MAIN, "m_%s.png" % code))


FUNCTIONS = [("0107", "1", "修"), ("0108", "1", "费"), ("0126", "1", "配"), ("0127", "1", "客"), ("0601", "1", "库"),
             ("0201", "2", "接"), ("0210", "2", "快"), ("0205", "2", "结"), ("0220", "2", "约"), ("0202", "2", "派"),
             ("0g11", "3", "刷"), ("0g08", "3", "卡"),
             ("0802", "4", "员"), ("0803", "4", "权"), ("0812", "4", "信"), ("0814", "4", "醒"), ("0816", "4", "发"),
             ("0998", "4", "示"), ("default", "default", "功")]


def function_icons():
    for code, module, glyph in FUNCTIONS:
        dark, light, _ = MODULES[module]
        convert(["-size", "80x80", "xc:#ffffff",
                 "-fill", "#dde6f0", "-draw", "roundrectangle 6,8 77,79 16,16",
                 "(", "-size", "70x70", "gradient:%s-%s" % (light, dark), ")", "-geometry", "+4+3", "-composite",
                 "(", "-size", "80x80", "xc:black", "-fill", "white", "-draw", "roundrectangle 4,3 73,72 16,16",
                 "-fill", "white", "-draw", "roundrectangle 6,8 77,79 16,16", ")",
                 "-alpha", "off", "-compose", "CopyOpacity", "-composite", "-compose", "Over",
                 "-background", "#ffffff", "-flatten",
                 "-fill", "#ffffff30", "-draw", "roundrectangle 8,6 69,34 12,12",
                 *text(36, "#ffffff", 0, -3, glyph, "Center", 0.6)],
                os.path.join(MAIN, "f_%s.png" % code))


def small_pictures():
    convert(["-size", "10x10", "xc:none", "-fill", "#1e7bd6", "-draw", "polygon 2,1 8,5 2,9"],
            os.path.join(MAIN, "dot.png"))
    # The tips list's header bar: 2072 units wide, placed so that its right end meets the right end
    # of the panel whatever the list's width; only its last 144 pixels show at the design width.
    convert(["-size", "453x27", "xc:#ffe6a8",
             "(", "-size", "144x27", "-define", "gradient:direction=east", "gradient:#fff1cc-#ffd98c", ")",
             "-geometry", "+309+0", "-composite",
             "-fill", "#f0c36a", "-draw", "rectangle 0,26 452,26"],
            os.path.join(MAIN, "tips_head.png"))
    convert(["-size", "42x466", "-define", "gradient:direction=east", "gradient:#f4f8fc-#dce9f7",
             "-fill", "#c3d6ec", "-draw", "rectangle 20,20 21,446"],
            os.path.join(MAIN, "yb.png"))


def app_icon():
    """The program's own icon: a car and a spanner on the home sheet's blue, 256 pixels square."""
    convert(["-size", "256x256", "xc:none",
             "(", "-size", "240x240", "gradient:#1e7bd6-#0a3d7a", ")", "-geometry", "+8+8", "-composite",
             "(", "-size", "256x256", "xc:none", "-fill", "white", "-draw", "roundrectangle 8,8 247,247 48,48", ")",
             "-compose", "DstIn", "-composite", "-compose", "Over",
             "-fill", "#ffffff22", "-draw", "roundrectangle 20,18 235,110 36,36",
             *car(32, 190, 4, "#ffffff"),
             "-stroke", "#ffd54f", "-strokewidth", "16", "-draw", "line 150,40 206,96", "-stroke", "none",
             "-fill", "#ffd54f", "-draw", "circle 146,36 146,62", "-draw", "circle 210,100 210,118",
             "-fill", "#1565c0", "-draw", "polygon 132,14 160,14 150,44 142,44",
             "-fill", "#1565c0", "-draw", "circle 210,100 210,106",
             # 8 bits a channel: the icon is decoded at every start, and 16 show nothing more.
             "-depth", "8"],
            os.path.join(ICON, "repairdesk.png"))


def main():
    if not os.path.exists(FONT):
        sys.exit("the font %s is missing (package fonts-wqy-microhei)" % FONT)
    os.makedirs(WIN, exist_ok=True)
    os.makedirs(MAIN, exist_ok=True)
    os.makedirs(ICON, exist_ok=True)
    for make in (splash, login, sms_side, navigation_banner, navigation_map, home_background, page_background, top_strip, logo,
                 module_icons, function_icons, small_pictures, app_icon):
        make()


if __name__ == "__main__":
    main()
