#!/usr/bin/python3
"""Makes two of the program's four private fonts from Debian's font packages.

    make_stand_in_fonts.py <font folder>

The program asks GDI for the face "汉仪菱心体简" (Simplified Chinese) and "Noto Sans Thai"
(Thai) and draws every text of those languages, Latin letters and digits included, in that one
face; GDI does not fall back to another font for characters the face lacks. So:
- Simplified_Chinese.ttf is Noto Sans CJK SC (CJK and Latin) under the family name the
  program asks for;
- NotoSansThai-Regular.ttf is Noto Sans Thai with the Latin of Noto Sans merged in.
Needs Debian's python3-fonttools, fonts-noto-cjk and fonts-noto-core.
"""
import os
import sys

from fontTools import merge
from fontTools.ttLib import TTCollection, TTFont

CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
THAI = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"
LATIN = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
CHINESE_FACE = "汉仪菱心体简"


def chinese(out):
    index = [i for i, f in enumerate(TTCollection(CJK).fonts) if f["name"].getDebugName(1) == "Noto Sans CJK SC"][0]
    font = TTFont(CJK, fontNumber=index)
    names = font["name"]
    for nid in (1, 4, 16, 17):
        names.removeNames(nameID=nid)
    for nid in (1, 4):
        for lang in (0x409, 0x804):  # English and Simplified Chinese records: GDI matches either
            names.setName(CHINESE_FACE, nid, 3, 1, lang)
    font.save(out)


def thai(out):
    merge.Merger().merge([THAI, LATIN]).save(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    chinese(os.path.join(folder, "Simplified_Chinese.ttf"))
    thai(os.path.join(folder, "NotoSansThai-Regular.ttf"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
