#!/usr/bin/python3
"""Draws the images of the main window's skins and the program's icons.

The outputs are committed; run this only to regenerate them after a change of look:
    scripts/make_skin_images.py            (writes below skin/ and app/res/)
Needs Debian's python3-pil.  Every glyph is drawn four times larger and scaled down, so that
edges are smooth; sizes are the skins' 96-DPI sizes (the UI library scales them for 144 DPI).
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN = os.path.join(ROOT, "skin")
RES = os.path.join(ROOT, "app", "res")
SS = 4  # supersampling factor

# One palette for every skin (the dialogs' colours).
BG = (0x1E, 0x21, 0x28)
PANEL = (0x25, 0x29, 0x32)
PANEL2 = (0x2C, 0x31, 0x3B)
BORDER = (0x3A, 0x3F, 0x4A)
ACCENT = (0x2F, 0x80, 0xED)
ACCENT_HOT = (0x4C, 0x93, 0xF2)
ACCENT_PUSH = (0x22, 0x66, 0xC4)
TEXT = (0xFF, 0xFF, 0xFF)
TEXT2 = (0xB0, 0xB4, 0xBC)
MUTED = (0x5A, 0x5F, 0x6A)
DANGER = (0xE5, 0x48, 0x4D)
GREEN = (0x3D, 0xC9, 0x7A)
AMBER = (0xF2, 0xB1, 0x3A)
RGB_STOPS = [(0xFF, 0x3B, 0x5C), (0xFF, 0xB0, 0x2E), (0x3D, 0xDC, 0x84), (0x2F, 0x80, 0xED), (0xA8, 0x5C, 0xFF)]


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def save(img, rel, base=SKIN):
    path = os.path.join(base, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


class Canvas:
    """A supersampled transparent drawing surface of w x h (96-DPI pixels)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), fill)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def s(v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=1):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * SS, fill=fill, outline=outline,
                                 width=int(width * SS))

    def line(self, pts, color, width=2):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=color, width=int(width * SS), joint="curve")
        r = width * SS / 2
        for x, y in (pts[0], pts[-1]):  # round caps
            self.d.ellipse([x * SS - r, y * SS - r, x * SS + r, y * SS + r], fill=color)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS))

    def arc(self, x0, y0, x1, y1, start, end, color, width=2):
        self.d.arc(self.box(x0, y0, x1, y1), start, end, fill=color, width=int(width * SS))

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def gradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        for x in range(w):
            px[x, y] = c
    return img


def rgb_bar(w, h):
    """A horizontal strip running through the lighting colours."""
    img = Image.new("RGBA", (w, h))
    px = img.load()
    n = len(RGB_STOPS) - 1
    for x in range(w):
        t = x / max(1, w - 1) * n
        i = min(int(t), n - 1)
        f = t - i
        c = tuple(int(RGB_STOPS[i][k] + (RGB_STOPS[i + 1][k] - RGB_STOPS[i][k]) * f) for k in range(3))
        for y in range(h):
            px[x, y] = rgba(c)
    return img


# ---- backgrounds ---------------------------------------------------------------------------------

def glow(img, cx, cy, radius, color, strength):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=rgba(color, strength))
    layer = layer.filter(ImageFilter.GaussianBlur(radius / 2))
    return Image.alpha_composite(img, layer)


def background(top, bottom, glows, lines=None):
    w, h = 1000, 640
    img = gradient(w, h, top, bottom).convert("RGBA")
    for g in glows:
        img = glow(img, *g)
    if lines:
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        color, step, alpha = lines
        for x in range(-h, w, step):
            d.line([(x, h), (x + h, 0)], fill=rgba(color, alpha), width=1)
        img = Image.alpha_composite(img, layer)
    return img.convert("RGB")


BACKGROUNDS = {
    # name: (top, bottom, glows, diagonal lines)
    "common/background.png": (BG, (0x17, 0x1A, 0x20), [(880, 80, 260, ACCENT, 40), (120, 600, 220, (0xA8, 0x5C, 0xFF), 22)],
                              (TEXT, 24, 5)),
    "skinbg/bg_1.png": ((0x10, 0x1A, 0x2E), (0x0B, 0x10, 0x1C), [(800, 120, 300, ACCENT, 70)], None),
    "skinbg/bg_2.png": ((0x1C, 0x12, 0x2C), (0x0F, 0x0B, 0x18), [(200, 120, 280, (0xA8, 0x5C, 0xFF), 70),
                                                                  (860, 560, 240, (0xFF, 0x3B, 0x5C), 40)], None),
    "skinbg/bg_3.png": ((0x1A, 0x1B, 0x1E), (0x0E, 0x0F, 0x11), [], ((0x80, 0x86, 0x92), 6, 10)),
    "skinbg/bg_4.png": ((0x0C, 0x22, 0x24), (0x08, 0x12, 0x16), [(500, 660, 380, GREEN, 60)], None),
    "skinbg/bg_5.png": ((0x26, 0x12, 0x14), (0x12, 0x0A, 0x0C), [(920, 40, 300, (0xFF, 0x3B, 0x5C), 60),
                                                                  (80, 620, 200, AMBER, 30)], None),
    "skinbg/bg_6.png": ((0x14, 0x16, 0x22), (0x0C, 0x0D, 0x14), [(160, 80, 200, (0xFF, 0x3B, 0x5C), 40),
                                                                  (500, 320, 220, (0x3D, 0xDC, 0x84), 30),
                                                                  (860, 560, 220, ACCENT, 50)], None),
}


def make_backgrounds():
    for rel, spec in BACKGROUNDS.items():
        img = background(*spec)
        save(img, rel)
        # the picker's thumbnail of each background
        thumb = img.resize((96, 60), Image.LANCZOS).convert("RGBA")
        name = "thumb_0.png" if rel.startswith("common/") else rel.split("/")[1].replace("bg_", "thumb_")
        c = Canvas(96, 60)
        c.rrect(0, 0, 96, 60, 4, fill=(255, 255, 255, 255))
        mask = c.done().split()[3]
        out = Image.new("RGBA", (96, 60), (0, 0, 0, 0))
        out.paste(thumb, (0, 0), mask)
        save(out, "skinbg/" + name)
    # hover and press frames laid over a thumbnail or a swatch
    for state, color, width in (("hot", TEXT, 2), ("pushed", ACCENT, 2)):
        c = Canvas(96, 60)
        c.rrect(0, 0, 96, 60, 4, outline=rgba(color), width=width)
        save(c.done(), "skinbg/frame_%s.png" % state)
    for state, color in (("hot", TEXT), ("pushed", ACCENT)):
        c = Canvas(28, 28)
        c.rrect(0, 0, 28, 28, 4, outline=rgba(color), width=2)
        save(c.done(), "skinbg/swatch_frame_%s.png" % state)


# ---- glyphs --------------------------------------------------------------------------------------
# Each glyph draws into a canvas at (ox, oy) within a 16 x 16 box, with colour col.

def g_close(c, ox, oy, col):
    c.line([(ox + 3, oy + 3), (ox + 13, oy + 13)], col)
    c.line([(ox + 13, oy + 3), (ox + 3, oy + 13)], col)


def g_min(c, ox, oy, col):
    c.line([(ox + 3, oy + 8), (ox + 13, oy + 8)], col)


def g_max(c, ox, oy, col):
    c.rrect(ox + 3, oy + 3, ox + 13, oy + 13, 1.5, outline=col, width=1.6)


def g_restore(c, ox, oy, col):
    c.rrect(ox + 2, oy + 5, ox + 11, oy + 14, 1.5, outline=col, width=1.6)
    c.line([(ox + 5.5, oy + 2.8), (ox + 13.2, oy + 2.8), (ox + 13.2, oy + 10.5)], col, 1.6)


def g_skin(c, ox, oy, col):
    # a shirt: the window's look
    pts = [(ox + 5, oy + 2), (ox + 2, oy + 4), (ox + 1, oy + 8), (ox + 4, oy + 8), (ox + 4, oy + 14),
           (ox + 12, oy + 14), (ox + 12, oy + 8), (ox + 15, oy + 8), (ox + 14, oy + 4), (ox + 11, oy + 2),
           (ox + 8, oy + 4.5), (ox + 5, oy + 2)]
    c.line(pts, col, 1.6)


def g_set(c, ox, oy, col):
    cx, cy = ox + 8, oy + 8
    for i in range(8):
        a = i * math.pi / 4
        c.line([(cx + 4.5 * math.cos(a), cy + 4.5 * math.sin(a)), (cx + 6.5 * math.cos(a), cy + 6.5 * math.sin(a))], col, 2.2)
    c.ellipse(cx - 4.8, cy - 4.8, cx + 4.8, cy + 4.8, outline=col, width=1.8)
    c.ellipse(cx - 1.8, cy - 1.8, cx + 1.8, cy + 1.8, outline=col, width=1.4)


def g_game(c, ox, oy, col):
    c.rrect(ox + 1, oy + 4, ox + 15, oy + 13, 4, outline=col, width=1.6)
    c.line([(ox + 5, oy + 7), (ox + 5, oy + 10)], col, 1.4)
    c.line([(ox + 3.5, oy + 8.5), (ox + 6.5, oy + 8.5)], col, 1.4)
    c.ellipse(ox + 10, oy + 7, ox + 11.6, oy + 8.6, fill=col)
    c.ellipse(ox + 11.6, oy + 8.8, ox + 13.2, oy + 10.4, fill=col)


def g_cloud(c, ox, oy, col):
    c.arc(ox + 2, oy + 6, ox + 8, oy + 13, 90, 270, col, 1.6)
    c.arc(ox + 4.5, oy + 3, ox + 12, oy + 10.5, 180, 330, col, 1.6)
    c.arc(ox + 9, oy + 6, ox + 15, oy + 13, 250, 90, col, 1.6)
    c.line([(ox + 5, oy + 12.8), (ox + 12, oy + 12.8)], col, 1.6)


def g_eye(c, ox, oy, col):
    c.arc(ox + 1, oy + 3, ox + 15, oy + 17, 200, 340, col, 1.6)
    c.arc(ox + 1, oy - 1, ox + 15, oy + 13, 20, 160, col, 1.6)
    c.ellipse(ox + 5.5, oy + 5.5, ox + 10.5, oy + 10.5, outline=col, width=1.6)


def g_left(c, ox, oy, col):
    c.line([(ox + 10, oy + 3), (ox + 5, oy + 8), (ox + 10, oy + 13)], col)


def g_right(c, ox, oy, col):
    c.line([(ox + 6, oy + 3), (ox + 11, oy + 8), (ox + 6, oy + 13)], col)


def g_folder(c, ox, oy, col):
    c.line([(ox + 1.5, oy + 13), (ox + 1.5, oy + 3), (ox + 6, oy + 3), (ox + 7.5, oy + 5), (ox + 14.5, oy + 5),
            (ox + 14.5, oy + 13), (ox + 1.5, oy + 13)], col, 1.6)


TITLE_GLYPHS = {"close": g_close, "min": g_min, "max": g_max, "restore": g_restore, "skin": g_skin,
                "set": g_set, "game": g_game, "cloud": g_cloud, "eye": g_eye}

# state: (background, glyph colour)
STATES = {
    "normal": (None, rgba(TEXT2)),
    "hot": (rgba(PANEL2), rgba(TEXT)),
    "pushed": (rgba(BORDER), rgba(TEXT)),
    "disabled": (None, rgba(MUTED)),
}


def make_title_buttons():
    for name, glyph in TITLE_GLYPHS.items():
        for state, (bk, col) in STATES.items():
            if name == "close" and state in ("hot", "pushed"):
                bk = rgba(DANGER) if state == "hot" else rgba((0xC2, 0x37, 0x3C))
            c = Canvas(32, 32)
            if bk:
                c.rrect(0, 0, 32, 32, 6, fill=bk)
            glyph(c, 8, 8, col)
            save(c.done(), "title/%s_%s.png" % (name, state))
    # the previous/next buttons of the device strip: 24 x 48
    for name, glyph in (("prev", g_left), ("next", g_right)):
        for state, (bk, col) in STATES.items():
            c = Canvas(24, 48)
            if bk:
                c.rrect(0, 0, 24, 48, 6, fill=bk)
            glyph(c, 4, 16, col)
            save(c.done(), "common/%s_%s.png" % (name, state))


def make_text_buttons():
    """Rounded text-button faces, drawn with a nine-grid corner of 6."""
    faces = {
        "primary": {"normal": ACCENT, "hot": ACCENT_HOT, "pushed": ACCENT_PUSH, "disabled": BORDER},
        "secondary": {"normal": PANEL2, "hot": BORDER, "pushed": (0x33, 0x38, 0x42), "disabled": PANEL},
    }
    for kind, states in faces.items():
        for state, color in states.items():
            c = Canvas(40, 32)
            outline = rgba(BORDER) if kind == "secondary" and state != "disabled" else None
            c.rrect(0, 0, 40, 32, 5, fill=rgba(color), outline=outline, width=1)
            save(c.done(), "common/btn_%s_%s.png" % (kind, state))
    # check box: 16 x 16
    for state in ("normal", "hot", "selected", "selected_hot"):
        c = Canvas(16, 16)
        if state.startswith("selected"):
            c.rrect(0, 0, 16, 16, 3, fill=rgba(ACCENT_HOT if state == "selected_hot" else ACCENT))
            c.line([(4, 8.2), (7, 11), (12, 5)], rgba(TEXT), 1.8)
        else:
            c.rrect(0, 0, 16, 16, 3, fill=rgba(PANEL), outline=rgba(TEXT2 if state == "hot" else BORDER), width=1.2)
        save(c.done(), "common/check_%s.png" % state)
    # slider thumb: 14 x 14
    for state, ring in (("", ACCENT), ("_hot", ACCENT_HOT)):
        c = Canvas(14, 14)
        c.ellipse(0, 0, 14, 14, fill=rgba(TEXT))
        c.ellipse(4, 4, 10, 10, fill=rgba(ring))
        save(c.done(), "common/slider_thumb%s.png" % state)
    # slider track and fill: a 4-pixel bar in a 14-pixel high strip, stretched sideways
    for name, color in (("track", BORDER), ("fill", ACCENT)):
        c = Canvas(40, 14)
        c.rrect(0, 5, 40, 9, 2, fill=rgba(color))
        save(c.done(), "common/slider_%s.png" % name)
    # folder glyph of the picker's "own image" button
    for state, (bk, col) in STATES.items():
        c = Canvas(96, 60)
        c.rrect(0, 0, 96, 60, 4, fill=bk or rgba(PANEL), outline=rgba(BORDER), width=1)
        g_folder(c, 40, 16, col)
        c.line([(44, 44), (52, 44)], col, 1.6)
        c.line([(48, 40), (48, 48)], col, 1.6)
        save(c.done(), "skinbg/custom_%s.png" % state)


# ---- devices -------------------------------------------------------------------------------------
# Each device drawer fills a box (x0, y0, x1, y1) in outline style with colour col; accent, when
# given, paints the lighting strip.

def d_keyboard(c, x0, y0, x1, y1, col, accent=None, stroke=2):
    w, h = x1 - x0, y1 - y0
    bh = h * 0.62
    by0 = y0 + (h - bh) / 2
    c.rrect(x0, by0, x1, by0 + bh, max(2, h * 0.08), outline=col, width=stroke)
    rows, cols = 4, 12
    kw, kh = (w - 2 * stroke - 4) / cols, (bh - 2 * stroke - 4) / rows
    for r in range(rows):
        for k in range(cols):
            if r == 3 and 3 <= k <= 8:
                continue
            kx, ky = x0 + stroke + 2 + k * kw, by0 + stroke + 2 + r * kh
            c.rrect(kx + kw * 0.18, ky + kh * 0.18, kx + kw * 0.82, ky + kh * 0.82, max(0.5, kw * 0.12), fill=col)
    sx0, sx1 = x0 + stroke + 2 + 3 * kw, x0 + stroke + 2 + 9 * kw
    sy = by0 + stroke + 2 + 3 * kh
    c.rrect(sx0 + kw * 0.18, sy + kh * 0.18, sx1 - kw * 0.18, sy + kh * 0.82, max(0.5, kw * 0.12), fill=col)
    if accent:
        c.rrect(x0 + w * 0.08, by0 + bh + stroke * 1.5, x1 - w * 0.08, by0 + bh + stroke * 2.6, stroke, fill=accent)


def d_mouse(c, x0, y0, x1, y1, col, accent=None, stroke=2):
    w, h = x1 - x0, y1 - y0
    mw = min(w, h * 0.62)
    mx0 = x0 + (w - mw) / 2
    c.rrect(mx0, y0, mx0 + mw, y1, mw / 2, outline=col, width=stroke)
    cx = mx0 + mw / 2
    c.line([(cx, y0 + stroke), (cx, y0 + h * 0.38)], col, stroke)
    c.line([(mx0 + stroke, y0 + h * 0.38), (mx0 + mw - stroke, y0 + h * 0.38)], col, stroke)
    c.rrect(cx - mw * 0.07, y0 + h * 0.13, cx + mw * 0.07, y0 + h * 0.27, mw * 0.07, fill=col)
    if accent:
        c.rrect(cx - mw * 0.22, y1 - h * 0.16, cx + mw * 0.22, y1 - h * 0.12, stroke, fill=accent)


def d_mousepad(c, x0, y0, x1, y1, col, accent=None, stroke=2):
    w, h = x1 - x0, y1 - y0
    ph = h * 0.56
    py0 = y0 + (h - ph) / 2
    if accent:
        c.rrect(x0, py0, x1, py0 + ph, h * 0.1, outline=accent, width=stroke)
        c.rrect(x0 + stroke * 1.6, py0 + stroke * 1.6, x1 - stroke * 1.6, py0 + ph - stroke * 1.6, h * 0.07,
                outline=col, width=stroke * 0.7)
    else:
        c.rrect(x0, py0, x1, py0 + ph, h * 0.1, outline=col, width=stroke)
        c.rrect(x0 + stroke * 2.2, py0 + stroke * 2.2, x1 - stroke * 2.2, py0 + ph - stroke * 2.2, h * 0.06,
                outline=col, width=max(1, stroke * 0.5))
    # a little mouse resting on the pad
    mw, mh = w * 0.12, ph * 0.5
    mx, my = x0 + w * 0.66, py0 + ph * 0.25
    c.rrect(mx, my, mx + mw, my + mh, mw / 2, fill=col)


def d_headset(c, x0, y0, x1, y1, col, accent=None, stroke=2):
    w, h = x1 - x0, y1 - y0
    s = min(w, h)
    cx = x0 + w / 2
    ax0, ax1 = cx - s * 0.42, cx + s * 0.42
    c.arc(ax0, y0 + s * 0.04, ax1, y0 + s * 0.92, 180, 360, col, stroke)
    c.line([(ax0 + stroke / 2, y0 + s * 0.48), (ax0 + stroke / 2, y0 + s * 0.6)], col, stroke)
    c.line([(ax1 - stroke / 2, y0 + s * 0.48), (ax1 - stroke / 2, y0 + s * 0.6)], col, stroke)
    cup_w, cup_h = s * 0.2, s * 0.36
    for ex in (ax0 - cup_w * 0.3, ax1 - cup_w * 0.7):
        c.rrect(ex, y0 + s * 0.5, ex + cup_w, y0 + s * 0.5 + cup_h, cup_w * 0.4, fill=accent or col)
    c.arc(ax0 - s * 0.05, y0 + s * 0.55, cx + s * 0.05, y0 + s * 1.02, 90, 170, col, stroke * 0.8)
    c.ellipse(cx - s * 0.04, y0 + s * 0.93, cx + s * 0.06, y0 + s * 1.0, fill=col)


def d_hub(c, x0, y0, x1, y1, col, accent=None, stroke=2):
    w, h = x1 - x0, y1 - y0
    bh = h * 0.42
    by0 = y0 + (h - bh) / 2
    c.rrect(x0, by0, x1, by0 + bh, bh * 0.3, outline=col, width=stroke)
    for i in range(4):
        px = x0 + w * (0.16 + i * 0.2)
        c.rrect(px, by0 + bh * 0.36, px + w * 0.1, by0 + bh * 0.64, 1, fill=accent or col)


def d_unknown(c, x0, y0, x1, y1, col, accent=None, stroke=2):
    w, h = x1 - x0, y1 - y0
    s = min(w, h) * 0.8
    cx, cy = x0 + w / 2, y0 + h / 2
    c.ellipse(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2, outline=col, width=stroke)
    c.arc(cx - s * 0.18, cy - s * 0.3, cx + s * 0.18, cy + s * 0.06, 180, 80, col, stroke)
    c.line([(cx + s * 0.02, cy + s * 0.03), (cx, cy + s * 0.1)], col, stroke)
    c.ellipse(cx - stroke * 0.7, cy + s * 0.22, cx + stroke * 0.7, cy + s * 0.22 + stroke * 1.4, fill=col)


DEVICE_ICONS = {
    # tab icon prefix: drawer, (left, top, right, bottom) of the drawing inside the 96 x 56 tab
    "kb_": (d_keyboard, (18, 8, 78, 46)),
    "ms_": (d_mouse, (34, 6, 62, 48)),
    "hard_mp_": (d_mousepad, (16, 8, 80, 46)),
    "soft_mp_": (d_mousepad, (16, 8, 80, 46)),
    "hd_": (d_headset, (28, 6, 68, 46)),
    "hub_": (d_hub, (22, 8, 74, 46)),
    "unknow_": (d_unknown, (28, 6, 68, 46)),
}


def sync_badge(c, x, y, col):
    """Two chasing arrows: the device follows the common lighting."""
    c.ellipse(x, y, x + 14, y + 14, fill=rgba(BG))
    c.arc(x + 2.5, y + 2.5, x + 11.5, y + 11.5, 200, 340, col, 1.6)
    c.arc(x + 2.5, y + 2.5, x + 11.5, y + 11.5, 20, 160, col, 1.6)
    c.line([(x + 10.6, y + 2.8), (x + 11.2, y + 5.4), (x + 8.6, y + 5.6)], col, 1.4)
    c.line([(x + 3.4, y + 11.2), (x + 2.8, y + 8.6), (x + 5.4, y + 8.4)], col, 1.4)


def make_device_icons():
    for prefix, (drawer, (x0, y0, x1, y1)) in DEVICE_ICONS.items():
        for synchro in (False, True):
            for selected in (False, True):
                c = Canvas(96, 56)
                if selected:
                    c.rrect(0, 0, 96, 56, 6, fill=rgba(PANEL2))
                    c.rrect(30, 52, 66, 55, 1.5, fill=rgba(ACCENT))
                col = rgba(TEXT) if selected else rgba(TEXT2)
                drawer(c, x0, y0, x1, y1, col, rgba(ACCENT) if selected else None, stroke=2)
                if synchro:
                    sync_badge(c, 78, 3, rgba(GREEN))
                name = "%sdevice_%s%s.png" % (prefix, "synchro_" if synchro else "", "selected" if selected else "normal")
                save(c.done(), "common/device_ico/" + name)


def make_device_pictures():
    """The large pictures of the no-device panel: one per kind of device, 128 x 96."""
    for name, drawer, box in (("keyboard", d_keyboard, (6, 10, 122, 86)), ("mouse", d_mouse, (40, 8, 88, 88)),
                              ("mousepad", d_mousepad, (6, 8, 122, 88)), ("headset", d_headset, (24, 6, 104, 86))):
        c = Canvas(128, 96)
        drawer(c, *box, rgba(TEXT2), rgba(ACCENT), stroke=2.5)
        img = c.done()
        save(img, "devices/%s.png" % name)
    # the lighting strip under the pictures
    save(rgb_bar(480, 3), "devices/rgb_strip.png")


def make_surround_picture():
    """The headset's virtual 7.1 panel: a listener with seven speakers around and a sub, 240 x 160."""
    c = Canvas(240, 160)
    cx, cy = 120, 84
    c.ellipse(cx - 58, cy - 58, cx + 58, cy + 58, outline=rgba(BORDER), width=1.5)
    c.ellipse(cx - 14, cy - 14, cx + 14, cy + 14, outline=rgba(TEXT2), width=2)
    c.arc(cx - 20, cy - 16, cx + 20, cy + 18, 200, 340, rgba(TEXT2), 2)
    for angle in (0, 30, -30, 90, -90, 140, -140):
        a = math.radians(angle - 90)
        x, y = cx + 58 * math.cos(a), cy + 58 * math.sin(a)
        c.ellipse(x - 8, y - 8, x + 8, y + 8, fill=rgba(PANEL2), outline=rgba(ACCENT), width=2)
        c.ellipse(x - 3, y - 3, x + 3, y + 3, fill=rgba(ACCENT))
    c.rrect(cx + 66, cy + 40, cx + 86, cy + 60, 4, fill=rgba(PANEL2), outline=rgba(TEXT2), width=1.5)
    c.ellipse(cx + 71, cy + 45, cx + 81, cy + 55, outline=rgba(TEXT2), width=1.5)
    save(c.done(), "common/virtual71.png")


def make_gun_pictures():
    """Side views of the four weapon kinds of the recoil editor, 200 x 64, in outline style."""
    kinds = [
        # (barrel end, body length, stock, magazine, scope)
        (196, 120, "full", "curved", False),   # assault rifle
        (170, 96, "fold", "straight", False),  # sub-machine gun
        (198, 126, "full", "small", True),     # marksman rifle
        (192, 132, "full", "box", False),      # light machine gun
    ]
    for i, (end, body, stock, mag, scope) in enumerate(kinds):
        c = Canvas(200, 64)
        col, acc = rgba(TEXT2), rgba(ACCENT)
        x0 = 8
        bx0 = x0 + 44
        c.rrect(bx0, 22, bx0 + body, 34, 3, outline=col, width=1.6)          # receiver
        c.line([(bx0 + body, 27), (end - 2, 27)], col, 2.2)                   # barrel
        c.line([(bx0 + body - 20, 31), (end - 14, 31)], col, 1.4)             # handguard
        if stock == "full":
            c.d.polygon([(x0 * SS, 22 * SS), (bx0 * SS, 24 * SS), (bx0 * SS, 32 * SS), ((x0 + 4) * SS, 40 * SS)],
                        outline=col, width=int(1.6 * SS))
        else:
            c.line([(bx0, 26), (x0 + 14, 26), (x0 + 14, 36)], col, 1.6)
        c.line([(bx0 + 14, 34), (bx0 + 10, 48)], col, 2.2)                    # grip
        mx = bx0 + body * 0.45
        if mag == "curved":
            c.arc(mx - 4, 30, mx + 26, 62, 180, 260, col, 2.4)
        elif mag == "straight":
            c.line([(mx, 34), (mx, 54)], col, 3)
        elif mag == "small":
            c.rrect(mx, 34, mx + 10, 44, 1, outline=col, width=1.6)
        else:
            c.rrect(mx - 4, 34, mx + 18, 50, 2, outline=col, width=1.6)
        if scope:
            c.rrect(bx0 + 20, 12, bx0 + 70, 18, 3, fill=acc)
            c.line([(bx0 + 36, 18), (bx0 + 36, 22)], col, 1.4)
            c.line([(bx0 + 56, 18), (bx0 + 56, 22)], col, 1.4)
        else:
            c.line([(bx0 + 24, 22), (bx0 + 24, 17), (bx0 + 40, 17)], acc, 1.6)
        save(c.done(), "shoot/gun_%d.png" % i)


def make_logo():
    c = Canvas(24, 24)
    for i, col in enumerate((RGB_STOPS[0], RGB_STOPS[2], RGB_STOPS[3])):
        a = -math.pi / 2 + i * 2 * math.pi / 3
        cx, cy = 12 + 4 * math.cos(a), 12 + 4 * math.sin(a)
        layer = Canvas(24, 24)
        layer.ellipse(cx - 6.5, cy - 6.5, cx + 6.5, cy + 6.5, fill=rgba(col, 215))
        c.img = Image.alpha_composite(c.img, layer.img)
    save(c.done(), "common/logo.png")
    return c


# ---- power panel ---------------------------------------------------------------------------------

def battery(c, x, y, col, fill_to=None, fill_col=None):
    c.rrect(x, y, x + 22, y + 12, 2.5, outline=col, width=1.5)
    c.rrect(x + 22.5, y + 4, x + 24.5, y + 8, 1, fill=col)
    if fill_to:
        c.rrect(x + 2.5, y + 2.5, x + 2.5 + 17 * fill_to, y + 9.5, 1, fill=fill_col)


def bolt(c, x, y, col):
    c.d.polygon([((x + 7) * SS, y * SS), ((x + 2) * SS, (y + 7) * SS), ((x + 5.5) * SS, (y + 7) * SS),
                 ((x + 4) * SS, (y + 13) * SS), ((x + 10) * SS, (y + 5.5) * SS), ((x + 6.5) * SS, (y + 5.5) * SS),
                 ((x + 8.5) * SS, y * SS)], fill=col)


def make_power_images():
    # status pictures, 28 x 16: on battery, charging, charging over the receiver, full
    c = Canvas(28, 16); battery(c, 1, 2, rgba(TEXT2)); save(c.done(), "power/power.png")
    c = Canvas(28, 16); battery(c, 1, 2, rgba(TEXT2), 1.0, rgba(GREEN)); save(c.done(), "power/powered.png")
    c = Canvas(28, 16); battery(c, 1, 2, rgba(TEXT2), 0.5, rgba(AMBER)); bolt(c, 8, 1.5, rgba(TEXT)); save(c.done(), "power/powering.png")
    c = Canvas(28, 16); battery(c, 1, 2, rgba(ACCENT), 0.5, rgba(ACCENT)); bolt(c, 8, 1.5, rgba(TEXT)); save(c.done(), "power/wuxian_powering.png")
    # the receiver (2.4 GHz) mark, 16 x 16
    c = Canvas(16, 16)
    for r in (3, 6.5):
        c.arc(8 - r, 10 - r, 8 + r, 10 + r, 225, 315, rgba(ACCENT), 1.6)
    c.ellipse(6.5, 10, 9.5, 13, fill=rgba(ACCENT))
    save(c.done(), "power/wuxian_logo.png")
    # phone kinds linked to a pad, 16 x 16
    for name, mark in (("iphone", "apple"), ("samsung", "s"), ("other", "dot"), ("no_device", "none")):
        c = Canvas(16, 16)
        col = rgba(MUTED) if mark == "none" else rgba(TEXT2)
        c.rrect(4, 1, 12, 15, 2, outline=col, width=1.3)
        c.line([(7, 12.6), (9, 12.6)], col, 1.2)
        if mark == "apple":
            c.ellipse(6.3, 5, 9.7, 8.6, fill=col)
        elif mark == "s":
            c.arc(6, 3.6, 10, 7, 90, 360, col, 1.1)
            c.arc(6, 6.8, 10, 10.2, 270, 180, col, 1.1)
        elif mark == "dot":
            c.ellipse(7, 6, 9, 8, fill=col)
        else:
            c.line([(3, 3), (13, 13)], col, 1.2)
        save(c.done(), "power/Phone_type_%s.png" % name)


# ---- icons ---------------------------------------------------------------------------------------

def icon_image(size, glyph):
    c = Canvas(size, size)
    c.rrect(0, 0, size, size, size * 0.22, fill=rgba(BG), outline=rgba(BORDER), width=max(1, size / 48))
    glyph(c, size)
    return c.done()


def program_glyph(c, size):
    for i, col in enumerate((RGB_STOPS[0], RGB_STOPS[2], RGB_STOPS[3])):
        a = -math.pi / 2 + i * 2 * math.pi / 3
        cx, cy = size / 2 + size * 0.14 * math.cos(a), size / 2 + size * 0.14 * math.sin(a)
        layer = Canvas(size, size)
        r = size * 0.23
        layer.ellipse(cx - r, cy - r, cx + r, cy + r, fill=rgba(col, 215))
        c.img = Image.alpha_composite(c.img, layer.img)
        c.d = ImageDraw.Draw(c.img)


def skin_glyph(c, size):
    k = size / 16
    pts = [(5, 3), (2, 5), (1.5, 8.5), (4, 8.5), (4, 13.5), (12, 13.5), (12, 8.5), (14.5, 8.5), (14, 5), (11, 3),
           (8, 5.2), (5, 3)]
    c.d.polygon([(x * k * SS, y * k * SS) for x, y in pts], fill=rgba(ACCENT))


def make_icons():
    sizes = [16, 24, 32, 48, 64, 128, 256]
    for name, glyph in (("QuellonRGB.ico", program_glyph), ("skin.ico", skin_glyph)):
        imgs = [icon_image(s, glyph) for s in sizes]
        path = os.path.join(RES, name)
        os.makedirs(RES, exist_ok=True)
        imgs[-1].save(path, format="ICO", sizes=[(s, s) for s in sizes], append_images=imgs[:-1])


# ---- the device pages' pictures ------------------------------------------------------------------
# Key caps, the lit ring around each key and the mark of a key whose function was changed; each
# drawn for a nine-grid corner so that one image serves keys of every width.

def make_key_images():
    for state, (fill, edge) in (("normal", (PANEL2, BORDER)), ("hot", ((0x34, 0x3A, 0x46), TEXT2)),
                                ("pushed", (BORDER, ACCENT)), ("selected", ((0x26, 0x3A, 0x5C), ACCENT))):
        c = Canvas(24, 24)
        c.rrect(0, 0, 24, 24, 4, fill=rgba(fill), outline=rgba(edge), width=1)
        save(c.done(), "devices/keycap_%s.png" % state)
    # the light: white (the program tints it with the LED's colour), soft towards the key
    c = Canvas(24, 24)
    c.rrect(0, 0, 24, 24, 6, fill=rgba(TEXT, 235))
    save(c.done(), "devices/key_light.png")
    # the changed-function mark: a dot in the top-right corner
    c = Canvas(24, 24)
    c.ellipse(16, 3, 21, 8, fill=rgba(AMBER))
    save(c.done(), "devices/key_changed.png")
    # the keyboard's body behind the keys
    c = Canvas(64, 64)
    c.rrect(0, 0, 64, 64, 12, fill=rgba((0x17, 0x1A, 0x20)), outline=rgba(BORDER), width=1.5)
    save(c.done(), "devices/keyboard_body.png")
    # one LED of the mouse, mouse pad and headset pictures (tinted like the key light)
    c = Canvas(12, 12)
    c.ellipse(0, 0, 12, 12, fill=rgba(TEXT, 235))
    save(c.done(), "devices/led.png")
    # the DPI sliders' images, which the mouse page sets itself: the fill, the active stage's
    # thumb and the other stages' thumb
    c = Canvas(40, 14)
    c.rrect(0, 5, 40, 9, 2, fill=rgba(ACCENT))
    save(c.done(), "Control/SliderBar_BK1.png")
    for name, ring in (("SliderBar1_Thumb", ACCENT), ("SliderBar2_Thumb", MUTED)):
        c = Canvas(14, 14)
        c.ellipse(0, 0, 14, 14, fill=rgba(TEXT))
        c.ellipse(4, 4, 10, 10, fill=rgba(ring))
        save(c.done(), "Control/%s.png" % name)
    # the pictures the mouse's, mouse pad's and headset's buttons and LEDs sit on
    c = Canvas(120, 220)
    d_mouse(c, 2, 2, 118, 218, rgba(TEXT2), None, stroke=2)
    save(c.done(), "devices/mouse_body.png")
    c = Canvas(480, 170)
    c.rrect(0, 0, 480, 170, 18, fill=rgba((0x17, 0x1A, 0x20)), outline=rgba(BORDER), width=2)
    c.rrect(14, 14, 466, 156, 10, outline=rgba(PANEL2), width=1.5)
    save(c.done(), "devices/mousepad_body.png")
    c = Canvas(240, 200)
    d_headset(c, 10, 6, 230, 196, rgba(TEXT2), None, stroke=3)
    save(c.done(), "devices/headset_body.png")


# The keyboard's keys in rows, in key widths (1 = one key): (key position, label, x, y, w, h).
# The labels are written in capitals, as the key caps print them; they are no language keys.
# Positions that no key of this model carries stay in the skin hidden: the page looks its
# buttons up by position.
KEY_PITCH = 32


def keyboard_keys():
    def row(items, x0, y):
        out, x = [], x0
        for pos, label, w in items:
            if pos is not None:
                out.append((pos, label, x, y, w, 1))
            x += w
        return out

    main, nav = 1.5, 17.0
    num = nav + 3.5
    keys = [(120 + i, "M%d" % (i + 1), 0, 1.5 + i, 1, 1) for i in range(5)]
    keys += row([(0, "ESC", 1), (None, "", 1)] + [(1 + i, "F%d" % (1 + i), 1) for i in range(4)] + [(None, "", .5)] +
                [(5 + i, "F%d" % (5 + i), 1) for i in range(4)] + [(None, "", .5)] +
                [(9 + i, "F%d" % (9 + i), 1) for i in range(4)], main, 0)
    keys += row([(13, "PRTSC", 1), (14, "SCRLK", 1), (15, "PAUSE", 1)], nav, 0)
    keys += row([(16, "GM", 1), (17, "", 1)], num, 0)
    keys += row([(21, "`", 1)] + [(22 + i, "1234567890"[i], 1) for i in range(10)] +
                [(32, "-", 1), (33, "=", 1), (34, "BACK", 2)], main, 1.5)
    keys += row([(35, "INS", 1), (36, "HOME", 1), (37, "PGUP", 1)], nav, 1.5)
    keys += row([(38, "NUM", 1), (39, "/", 1), (40, "*", 1), (41, "-", 1)], num, 1.5)
    keys += row([(42, "TAB", 1.5)] + [(43 + i, "QWERTYUIOP"[i], 1) for i in range(10)] +
                [(53, "[", 1), (54, "]", 1), (55, "\\", 1.5)], main, 2.5)
    keys += row([(56, "DEL", 1), (57, "END", 1), (58, "PGDN", 1)], nav, 2.5)
    keys += row([(59, "7", 1), (60, "8", 1), (61, "9", 1)], num, 2.5)
    keys.append((119, "+", num + 3, 2.5, 1, 2))
    keys += row([(63, "CAPS", 1.75)] + [(64 + i, "ASDFGHJKL"[i], 1) for i in range(9)] +
                [(73, ";", 1), (74, "'", 1), (62, "#", 1), (75, "ENTER", 1.25)], main, 3.5)
    keys += row([(76, "4", 1), (77, "5", 1), (78, "6", 1)], num, 3.5)
    keys += row([(84, "SHIFT", 1.25), (102, "\\", 1)] + [(85 + i, "ZXCVBNM"[i], 1) for i in range(7)] +
                [(92, ",", 1), (93, ".", 1), (94, "/", 1), (95, "SHIFT", 2.75)], main, 4.5)
    keys += row([(96, "UP", 1)], nav + 1, 4.5)
    keys += row([(97, "1", 1), (98, "2", 1), (99, "3", 1)], num, 4.5)
    keys.append((118, "ENT", num + 3, 4.5, 1, 2))
    keys += row([(105, "CTRL", 1.25), (106, "WIN", 1.25), (107, "ALT", 1.25), (108, "", 5), (109, "ALT", 1.25),
                 (125, "WIN", 1.25), (110, "FN", 1.25), (111, "MENU", 1.25), (112, "CTRL", 1.25)], main, 5.5)
    keys += row([(113, "LF", 1), (114, "DN", 1), (115, "RT", 1)], nav, 5.5)
    keys += row([(116, "0", 2), (117, ".", 1)], num, 5.5)
    return keys


def xml_text(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def make_keyboard_layout():
    """Writes the keyboard's key and light buttons into its page skin, between the markers."""
    inset, p = 10, KEY_PITCH
    keys = {k[0]: k for k in keyboard_keys()}
    rect = {}
    for pos, (_, label, x, y, w, h) in keys.items():
        rect[pos] = (inset + round(x * p), inset + round(y * p), round(w * p), round(h * p))
    lines = []
    # the lights first: each key is drawn over its light, which shows as a ring around it
    for i in range(170):
        if i in rect:
            x, y, w, h = rect[i]
            lines.append('      <DeviceKeyButton name="light_%d" userdata="light_%d" float="true" pos="%d,%d,%d,%d" '
                         'mouse="false" lightimage="file=\'devices/key_light.png\' corner=\'6,6,6,6\'" />'
                         % (i, i, x + 1, y + 1, x + w - 1, y + h - 1))
        else:
            lines.append('      <DeviceKeyButton name="light_%d" userdata="light_%d" visible="false" />' % (i, i))
    for i in range(170):
        if i in rect:
            x, y, w, h = rect[i]
            label = keys[i][1]
            small = len(label) > 2 and keys[i][4] < 1.5 or len(label) > 4
            lines.append('      <DeviceKeyButton name="key_%d" text="%s" float="true" pos="%d,%d,%d,%d" font="%d" '
                         'textcolor="#FFE0E2E6" hottextcolor="#FFFFFFFF" '
                         'normalimage="file=\'devices/keycap_normal.png\' corner=\'5,5,5,5\'" '
                         'hotimage="file=\'devices/keycap_hot.png\' corner=\'5,5,5,5\'" '
                         'pushedimage="file=\'devices/keycap_pushed.png\' corner=\'5,5,5,5\'" '
                         'keysetimage="file=\'devices/key_changed.png\' corner=\'0,10,10,0\'" />'
                         % (i, xml_text(label), x + 3, y + 3, x + w - 3, y + h - 3, 10 if small else 8))
        else:
            lines.append('      <DeviceKeyButton name="key_%d" visible="false" />' % i)
    width = inset * 2 + round(max(r[0] + r[2] for r in rect.values()) - inset)
    height = inset * 2 + round(max(r[1] + r[3] for r in rect.values()) - inset)
    path = os.path.join(SKIN, "XML", "DeviceXml", "keyboarddevice.xml")
    text = open(path, encoding="utf-8").read()
    begin, end = "<!-- keys: begin -->", "<!-- keys: end -->"
    head, rest = text.split(begin)
    _, tail = rest.split(end)
    block = ('%s\n    <HorizontalLayout name="keyboard_device_key_light" width="%d" height="%d" '
             'bkimage="file=\'devices/keyboard_body.png\' corner=\'12,12,12,12\'">\n%s\n    </HorizontalLayout>\n    %s'
             % (begin, width, height, "\n".join(lines), end))
    open(path, "w", encoding="utf-8").write(head + block + tail)


def main():
    make_backgrounds()
    make_title_buttons()
    make_text_buttons()
    make_device_icons()
    make_device_pictures()
    make_surround_picture()
    make_gun_pictures()
    make_logo()
    make_power_images()
    make_icons()
    make_key_images()
    make_keyboard_layout()
    return 0


if __name__ == "__main__":
    sys.exit(main())
