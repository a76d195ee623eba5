#!/usr/bin/python3
"""Cuts the Noto Sans CJK faces down to what the app shows.

For each language written in Chinese characters, kana or hangul, one face per weight, cut from
that language's member of the Noto Sans CJK collection (so each language gets its own glyph
forms) to the characters of its string tables, plus digits and the punctuation people type.
The same inputs give byte-identical files.

    subset-cjk-fonts.py --fonts DIR --strings DIR --strings DIR --out DIR
"""

import argparse
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

# The string-table language, the collection member with its glyph forms, the file suffix.
LANGUAGES = [
    ("ja", "JP"),
    ("ko", "KR"),
    ("zh-Hans", "SC"),
    ("zh-Hant", "TC"),
]
WEIGHTS = ["Regular", "Bold"]

# Digits and punctuation beyond the tables' own: ASCII, the ideographic marks and brackets,
# full-width forms, typographic quotes, the ellipsis and the minus sign.
EXTRA = (
    [chr(c) for c in range(0x20, 0x7F)]
    + [chr(c) for c in range(0x3000, 0x3012)]
    + [chr(c) for c in range(0xFF01, 0xFF5F)]
    + ["\u2018", "\u2019", "\u201C", "\u201D", "\u2026", "\u2212", "\u00B7", "\u30FB", "\u30FC"]
)


def collection_member(collection, region):
    for font in collection.fonts:
        name = font["name"].getDebugName(4) or ""
        if f"Sans CJK {region}" in name and "Mono" not in name:
            return font
    sys.exit(f"subset-cjk-fonts: no Noto Sans CJK {region} in the collection")


def table_characters(folders, language):
    characters = set(EXTRA)
    for folder in folders:
        path = os.path.join(folder, language + ".json")
        with open(path, encoding="utf-8") as file:
            table = json.load(file)
        for text in table.values():
            characters.update(text)
    return characters


def cut(font, characters, out_path):
    options = subset.Options()
    # The app's text layout applies pair kerning and no substitutions; it sets no vertical text.
    options.layout_features = ["kern"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.drop_tables += ["DSIG", "vhea", "vmtx", "VORG"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in characters))
    subsetter.subset(font)
    # The source's own date stays, so that the same inputs give the same bytes.
    font.recalcTimestamp = False
    font.save(out_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", required=True, help="folder of NotoSansCJK-<weight>.ttc")
    parser.add_argument("--strings", required=True, action="append", help="a string-table folder")
    parser.add_argument("--out", required=True, help="the bundle's fonts folder")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for weight in WEIGHTS:
        source = os.path.join(args.fonts, f"NotoSansCJK-{weight}.ttc")
        for language, region in LANGUAGES:
            # A fresh read per cut: subsetting changes the font in place.
            font = collection_member(TTCollection(source, lazy=False), region)
            out_path = os.path.join(args.out, f"NotoSansCJK-{language}-{weight}.otf")
            cut(font, table_characters(args.strings, language), out_path)


if __name__ == "__main__":
    main()
