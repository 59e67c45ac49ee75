#!/usr/bin/env python3
"""Writes the smoke test's document and what the program must make of it:
make-fixture.py DOCUMENT EXPECTED_CLIPBOARD EXPECTED_SAVED
The document has prices in two rows, a grazing count and weeks, the ア price
empty, and a common part; the saved form has 777 as the ア price."""
import sys

HEADER = "価格\t放牧\tﾃﾞﾋﾞｭｰ\tSPｺﾒﾝﾄ\n"
COMMON = "父サンデー\t約480kg\t芝向き"


def document(first_price):
    rows = [[first_price, "", "", ""], ["8888", "12", "4月1週", "5月2週"], ["1234", "3", "", ""]]
    rows += [["", "", "", ""]] * (71 - len(rows))
    return HEADER + "".join("\t".join(r) + "\n" for r in rows)


doc_path, clip_path, saved_path = sys.argv[1:4]
with open(doc_path, "wb") as f:
    f.write((document("") + COMMON).encode("cp932"))
with open(clip_path, "w", encoding="utf-8", newline="\n") as f:
    f.write(document(""))
with open(saved_path, "wb") as f:
    f.write((document("777") + COMMON).encode("cp932"))
