#!/usr/bin/env python3
"""Writes the seeds of fuzz_document that reach the 64 KiB block edges of the
document reader, so that even the short fuzz run of CI starts from inputs
larger than one block:

  block_edge_crlf.kr  a CR LF pair split by the first edge (CR last in the
                      first block, LF first in the second);
  block_edge_lead.kr  a Shift-JIS character split by the first edge, a lone
                      CR as the last byte of the second block, a lone LF and
                      a lead byte as the very last byte.

Both are a filled four-column document with a long common part of katakana
and ASCII lines. Run it from anywhere; it rewrites the two files."""
import pathlib

BLOCK = 64 * 1024
CORPUS = pathlib.Path(__file__).resolve().parent / "corpus" / "fuzz_document"
KANA = b"\x83\x4a\x83\x69"  # katakana "kana" in Shift-JIS
LINE = KANA + b" note 480kg " + KANA + b"\r\n"


def fill(text: bytearray, size: int) -> None:
    """Appends whole lines, then ASCII, until the text is `size` bytes long."""
    while len(text) + len(LINE) <= size:
        text += LINE
    text += b"a" * (size - len(text))


def main() -> None:
    base = (CORPUS / "filled_crlf.kr").read_bytes()

    crlf = bytearray(base)
    fill(crlf, BLOCK - 1)
    crlf += b"\r\n"
    fill(crlf, BLOCK + 400)
    (CORPUS / "block_edge_crlf.kr").write_bytes(bytes(crlf))

    lead = bytearray(base)
    fill(lead, BLOCK - 1)
    lead += KANA[:2]
    fill(lead, 2 * BLOCK - 1)
    lead += b"\rx"
    fill(lead, 2 * BLOCK + 200)
    lead += b"lone\nline\n\x83"
    (CORPUS / "block_edge_lead.kr").write_bytes(bytes(lead))


if __name__ == "__main__":
    main()
