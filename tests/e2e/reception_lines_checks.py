"""Checks of the reception lines' road: the saved order's item lines (the deleted one gone, prices,
the insured line), its part, fee and remark, the card's two uses (the deleted card line's kept), the
customer's and the insurer's shares, the settlement time picked in the calendar, the picture rows
left after the deletion, the pictures shown in the picture view, and the screenshots."""
import datetime
import os
import struct
import zlib


def money(v):
    return None if v is None else round(float(v), 2)


def pixels(path):
    """The (r, g, b) rows of an 8-bit RGB or RGBA PNG without interlace, as the program writes them."""
    with open(path, "rb") as f:
        data = f.read()
    pos, width, height, kind, idat = 8, 0, 0, 0, b""
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                raise ValueError("an unexpected PNG: depth %d, colour type %d" % (depth, kind))
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    step = 3 if kind == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind_of_filter, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b, c = prev[x], prev[x - step] if x >= step else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + a) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + b) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        prev = line
    return rows


def body_share(path):
    """The share of a picture view's pixels in the red of the demo car's body (the BMP holds it in
    a few dithered shades)."""
    rows = pixels(path)
    total = sum(len(r) for r in rows)
    body = sum(1 for r in rows for (red, green, blue) in r if red > 140 and green < 90 and blue < 90)
    return body / total if total else 0.0


def check(run):
    run.expect_in_order([
        ["note", "the home sheet is up"],
        ["open", "w_repair_check_mr"],
        ["open", "w_hygl_hyxx"],
        ["note", "the card's services are booked"],
        ["note", "the item is discounted"],
        ["note", "the insured line is added"],
        ["open", "w_car_part_select_jcsp"],
        ["note", "the part is added"],
        ["note", "the fee is added"],
        ["note", "a new remark line is opened"],
        ["note", "the remark is typed"],
        ["messagebox", "删除确认...", "真的要删除，服务项目为精致洗车这一行吗?"],
        ["note", "line 2 is deleted"],
        ["messagebox", "正在存盘..."],
        ["messagebox", "提示", "存盘成功!"],
        ["note", "the order is saved"],
        ["note", "a day is picked"],
        ["messagebox", "正在存盘..."],
        ["messagebox", "提示", "存盘成功!"],
        ["note", "the settlement time is saved"],
        ["open", "w_repair_check_mr_pic"],
        ["filedialog", "请选择图片路径"],
        ["messagebox", "提示", "数据保存成功..."],
        ["note", "the JPEG is shown"],
        ["filedialog", "请选择图片路径"],
        ["messagebox", "提示", "数据保存成功..."],
        ["note", "the BMP is shown"],
        ["messagebox", "提示", "数据保存成功..."],
        ["note", "the pictures are saved"],
        ["close", "w_repair_check_mr_pic"],
        ["close", "w_repair_check_mr"],
        ["close", "w_main_navig_mr"],
    ])
    run.expect(not run.lines(["messagebox", "操作提示"]), "no save was refused: %r" % (run.lines(["messagebox", "操作提示"]),))
    today = datetime.date.today()
    orders = run.query("SELECT yw_code, jsd_id, cp, cz, czdh, khdz, ysje, zje, wxfzj, clfzj, fjfzj, js_date "
                       "FROM VN_qxqp_wtd_repair_main WHERE hykh = ? AND yw_code LIKE ?",
                       ("HY0001", "W" + today.strftime("%Y%m%d") + "%"))
    run.expect(len(orders) == 1, "one order of the card today: %r" % (orders,))
    if len(orders) != 1:
        return
    number, jsd_id, cp, cz, czdh, khdz, ysje, zje, wxfzj, clfzj, fjfzj, js_date = orders[0]
    run.expect(number == jsd_id, "the order's two numbers: %r" % (orders[0],))
    run.expect((cp, cz, czdh, khdz) == ("川A12345", "张三", "13800000001", "成都市武侯区一路1号"),
               "the header from the card: %r" % (orders[0],))

    # 精致洗车 (line 2) is gone; 更换机油 at 0.8; the card's other service free; 四轮定位 from the
    # catalogue, paid by the insurer. Lines made on screen carry no number: the blank order's lines
    # have none and a line added after an unnumbered one gets none.
    items = run.query("SELECT xh, xlxm, wxgz, xlf, zk, ssje, wxnature FROM VN_qxqp_wtd_repair_xiangmu "
                      "WHERE yw_code = ? ORDER BY id", (number,))
    # (The server's answers are text, a null an empty one.)
    got = [(r[0] if r[0] != "" else None, r[1], r[2], money(r[3]), money(r[4]), money(r[5]), r[6] or "") for r in items]
    run.expect(got == [(None, "更换机油", "机修", 50.0, 0.8, 40.0, ""),
                       (None, "全车打蜡", "美容", 0.0, 1.0, 0.0, ""),
                       (None, "四轮定位", "机修", 80.0, 1.0, 80.0, "保险")], "the item lines: %r" % (got,))
    parts = run.query("SELECT pjbm, sl, ssj, je, cx FROM vn_qxqp_car_repair_part WHERE yw_code = ?", (number,))
    run.expect([(p[0], money(p[1]), money(p[2]), money(p[3]), p[4]) for p in parts] ==
               [("P0001", 2.0, 180.0, 360.0, "通用")], "the part, the blank part line dropped: %r" % (parts,))
    fees = run.query("SELECT fymc, je, cb, zk, ssje FROM VN_qxqp_wtd_repair_otherfree WHERE yw_code = ?", (number,))
    run.expect([tuple([f[0]] + [money(v) for v in f[1:]]) for f in fees] == [("拖车费", 100.0, 60.0, 1.0, 100.0)],
               "the fee from the catalogue: %r" % (fees,))
    remarks = run.query("SELECT nr2 FROM VN_qxqp_wtd_beizhu WHERE yw_code = ?", (number,))
    run.expect(remarks == [("客户自带机油滤清器",)], "the remark, the blank remark line dropped: %r" % (remarks,))

    # Both card uses are stored, the one of the deleted line too.
    uses = run.query("SELECT hykb_kh, cz_date, xmbh, xmmc, czy FROM hykckxfmx WHERE cz_id = ? ORDER BY xmbh",
                     (number,))
    run.expect([(u[0], str(u[1])[:10], u[2], u[3], u[4]) for u in uses] ==
               [("HY0001", today.isoformat(), "X001", "精致洗车", "演示员"),
                ("HY0001", today.isoformat(), "X002", "全车打蜡", "演示员")], "the card uses: %r" % (uses,))

    # The customer pays the items not insured, the part and the fee; the insurer the insured item.
    run.expect((money(ysje), money(zje), money(wxfzj), money(clfzj), money(fjfzj)) == (500.0, 580.0, 120.0, 360.0, 100.0),
               "the totals: %r" % (orders[0],))
    claims = run.query("SELECT bx_lp, sb_sp FROM VN_qxqp_wtd_repair_baoxian WHERE yw_code = ?", (number,))
    run.expect([(money(c[0]), money(c[1])) for c in claims] == [(80.0, 0.0)], "the insurer's share: %r" % (claims,))

    # The calendar showed today (the cell was empty): a week later at midnight.
    picked = (today + datetime.timedelta(days=7)).isoformat()
    run.expect(str(js_date)[:16] in (picked + " 00:00", picked + "T00:00"), "the settlement time: %r" % (js_date,))

    pictures = run.query("SELECT pic, bz FROM VN_qxqp_wtd_repair_pic WHERE yw_code = ?", (number,))
    run.expect(len(pictures) == 1 and pictures[0][0] == os.path.join(run.shop, "carpics", "demo_side.bmp"),
               "the BMP's row is left: %r" % (pictures,))
    for shot, shown in [("09_no_picture.png", False), ("10_jpeg.png", True), ("11_bmp.png", True)]:
        path = os.path.join(run.out, shot)
        if not run.screenshot(shot):
            run.expect(False, "screenshot " + shot)
            continue
        share = body_share(path)
        run.expect(share > 0.03 if shown else share == 0, "the picture view of %s: %.3f of the car's colour" % (shot, share))
    run.expect(run.database_takes_a_write_lock(), "the database is left unlocked")
    for shot in ["01_items.png", "02_parts_popup.png", "03_parts.png", "04_fees.png", "05_remarks.png", "06_saved.png",
                 "07_claims.png", "08_calendar.png", "10_picture.png", "12_pictures_saved.png"]:
        run.expect(run.screenshot(shot), "screenshot " + shot)
