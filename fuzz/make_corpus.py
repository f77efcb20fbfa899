#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: valid samples from the repository's resources and peer data,
plus hostile cases the unit tests hold. Usage: make_corpus.py SOURCE_DIR OUT_DIR"""
import glob
import io
import os
import struct
import sys
import zipfile
import zlib

src, out = sys.argv[1], sys.argv[2]


def put(target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def copy(target, pattern, limit=20):
    for i, path in enumerate(sorted(glob.glob(os.path.join(src, pattern), recursive=True))[:limit]):
        with open(path, "rb") as f:
            put(target, "%02d_%s" % (i, os.path.basename(path)), f.read())


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, rows=None, extra=b""):
    ihdr = png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    raw = rows if rows is not None else b"".join(b"\0" + b"\x80" * (4 * width) for _ in range(height))
    return b"\x89PNG\r\n\x1a\n" + ihdr + extra + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")


# The app configuration: the shipped sample and the bad bodies of the unit tests.
copy("appconfig", "resources/peer/**/*.conf")
for i, body in enumerate(["", "[]", "{", '{"ad":', '{"ad":{"rect":{"weight":-1}}}', '{"a":' * 80 + "1" + "}" * 80,
                          '{"piece":{"max_piece_num":"x"}}', '\x00{}', '{"latest_version":1e400}']):
    put("appconfig", "bad_%02d" % i, body)

# The time service's answer.
for i, body in enumerate(["Sat Dec 26 14:45:43 2026 JST", "Wed Apr  1 09:00:00 2026 JST", "Mon Feb 29 00:00:00 2028 JST",
                          "Sun Jan 31 23:59:59 1999 JST", "<html>busy</html>", "", "Tue Xyz 99 99:99:99 99999 JST"]):
    put("timetext", "answer_%02d" % i, body)

# The remote text lists.
copy("textlists", "resources/peer/**/*.txt")
put("textlists", "fields", "1\t2\t3\t4\t5\t6\t7\t8\n\t\t\t\n2026/12/25 00:00:00\t2027/01/05 00:00:00\n")

# The strings files.
copy("strings", "resources/*/Localizable.strings")
put("strings", "edge", '"a" = "b";\n"c"="d";"=";;;"\\"" = "x"; /* c */;\n"no end')

# Property lists.
copy("plist", "**/*.plist")
put("plist", "pack_list", '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
    '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0"><dict><key>packs</key><array><dict>'
    '<key>name</key><string>pack_01.zip</string><key>version</key><integer>3</integer><key>size</key>'
    '<real>1.5</real><key>ok</key><true/></dict></array><key>date</key><date>2026-12-26T00:00:00Z</date>'
    '<key>data</key><data>AAEC</data></dict></plist>\n')
put("plist", "deep", "<plist>" + "<array>" * 150 + "</array>" * 150 + "</plist>")
put("plist", "entities", "<plist><string>&lt;&#x41;&#66;&amp;<![CDATA[x]]></string></plist>")

# Pictures: the committed ones and the hostile headers of the engine's tests.
copy("image", "resources/res/Common/*.png", 5)
copy("image", "tests/core/data/*.png")
copy("image", "tests/engine/data/hostile/*", 40)
put("image", "small", png(3, 2))
put("image", "huge_declared", png(8192, 8192, rows=b""))
put("image", "long_text_chunk", png(1, 1, extra=struct.pack(">I", 0x7FFFFFF0) + b"tEXt" + b"x" * 16))
put("image", "jpeg_header", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9")

# Pack zips: a valid pack, and entries that try to leave the target folder or lie about themselves.


def zip_of(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name)
            if mode:
                info.external_attr = mode << 16
            z.writestr(info, data)
    return buffer.getvalue()


put("unzip", "pack", zip_of([("en/", b"", 0o40755), ("en/hd/", b"", 0o40755), ("en/hd/a.png", png(2, 2), 0),
                             ("en/hd/b.txt", b"hello" * 100, 0)]))
put("unzip", "climb", zip_of([("../evil.txt", b"x", 0)]))
put("unzip", "absolute", zip_of([("/tmp/evil.txt", b"x", 0)]))
put("unzip", "backslash", zip_of([("a\\..\\..\\evil.txt", b"x", 0)]))
put("unzip", "link", zip_of([("en/", b"", 0o40755), ("en/up", b"..", 0o120777), ("en/up/evil.txt", b"x", 0)]))
put("unzip", "no_folder", zip_of([("deep/file.txt", b"x", 0)]))

# The start page's lines, the save payload and the transfer server's replies.
copy("serif", "resources/peer/**/*serif*.txt")
put("serif", "lines", "1\tHello\t2026/01/01 00:00:00\t2027/01/01 00:00:00\n\t\t\n")
put("payload", "empty", "\x00")
put("payload", "fields", "\x01" + "\t".join(["1", "2", "name", "1,1,1", "x"] * 10))
for i, body in enumerate(['{"url":"http://127.0.0.1:1/t"}', '{"result":0,"transfer_id":"abc123"}',
                          '{"result":1,"data":"1\t2\t3","different_market":true}', '{"result":"x"}', "{", ""]):
    for pick in (0, 1, 2, 3):
        put("transfer", "reply_%02d_%d" % (i, pick), bytes([pick]) + body.encode())

# Page messages from the web views.
for i, message in enumerate(["korrin2dx:show_container_popup", "korrin2dx:https://example.invalid/page",
                             "korrin2dx:http://127.0.0.1/x", "korrin2dx:", "korrin2d", "javascript:alert(1)",
                             "korrin2dx:httpx://no", "korrin2dx:file:///etc/passwd"]):
    put("pagemessage", "message_%02d" % i, message)
