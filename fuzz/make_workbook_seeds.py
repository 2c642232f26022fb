#!/usr/bin/env python3
"""Writes the seed corpus of the workbook and settings-file fuzz targets:
fuzz/corpus/fuzz_workbook_xlsx/*.xlsx (zips laid out as spreadsheet programs write them: shared
and inline texts, numbers, logical and error cells, prefixed names, a chart sheet first),
fuzz/corpus/fuzz_workbook_xls/*.xls (compound files with one BIFF8 workbook stream, in ordinary
sectors and in the mini stream) and fuzz/corpus/fuzz_settings_file/*.conf (settings files as
the desktop program writes them). Every seed stays under the fuzzers' 8192-byte input limit.
Run from anywhere: python3 fuzz/make_workbook_seeds.py
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

# ---------------------------------------------------------------- .xlsx

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def col(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def sheet_xml(rows, prefix=""):
    p = prefix + ":" if prefix else ""
    ns = ' xmlns:%s="%s"' % (prefix, MAIN) if prefix else ' xmlns="%s"' % MAIN
    out = ['<?xml version="1.0" encoding="UTF-8"?><%sworksheet%s><%ssheetData>' % (p, ns, p)]
    for r, cells in rows:
        out.append('<%srow r="%d">' % (p, r))
        for c, kind, value in cells:
            ref = "%s%d" % (col(c), r)
            if kind == "inlineStr":
                out.append('<%sc r="%s" t="inlineStr"><%sis><%st>%s</%st></%sis></%sc>'
                           % (p, ref, p, p, value, p, p, p))
            elif kind:
                out.append('<%sc r="%s" t="%s"><%sv>%s</%sv></%sc>' % (p, ref, kind, p, value, p, p))
            else:
                out.append('<%sc r="%s"><%sv>%s</%sv></%sc>' % (p, ref, p, value, p, p))
        out.append("</%srow>" % p)
    out.append("</%ssheetData></%sworksheet>" % (p, p))
    return "".join(out)


def sst_xml(texts):
    items = []
    for i, t in enumerate(texts):
        if i % 2 and len(t) > 3:
            items.append('<si><r><t>%s</t></r><r><rPr/><t xml:space="preserve">%s</t></r>'
                         '<rPh><t>hint</t></rPh></si>' % (t[:2], t[2:]))
        else:
            items.append('<si><t xml:space="preserve">%s</t></si>' % t)
    return '<?xml version="1.0"?><sst xmlns="%s">%s</sst>' % (MAIN, "".join(items))


def xlsx(sheet, texts, chart_first=True):
    sheets = ('<x:sheet name="Chart" sheetId="1" r:id="rId9"/>' if chart_first else "") + \
        '<x:sheet name="Data" sheetId="2" r:id="rId3"/>'
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/'
                               'package/2006/content-types"/>',
        "xl/workbook.xml": '<?xml version="1.0"?><x:workbook xmlns:x="%s" xmlns:r="%s"><x:sheets>%s'
                           '</x:sheets></x:workbook>' % (MAIN, RELS, sheets),
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0"?><Relationships xmlns="%s">'
            '<Relationship Id="rId9" Type="%s/chartsheet" Target="chartsheets/sheet1.xml"/>'
            '<Relationship Id="rId3" Type="%s/worksheet" Target="worksheets/data.xml"/>'
            '<Relationship Id="rId5" Type="%s/sharedStrings" Target="/xl/texts.xml"/>'
            '</Relationships>' % (PKG, RELS, RELS, RELS),
        "xl/worksheets/data.xml": sheet,
        "xl/texts.xml": sst_xml(texts),
    }
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            # A fixed time stamp, so that the seeds come out the same on every run.
            z.writestr(zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def worked_example():
    """The CSV format's worked example, one list of cell values per worksheet row."""
    rows = [["SYSTEM_ATTRIBUTES", "Machine Offset", 0],
            ["SYSTEM_ATTRIBUTES", "Scale Factor", 360],
            ["SYSTEM_ATTRIBUTES", "Direction", "CounterClockwise"]]
    rows += [["SYSTEM_ATTRIBUTES", "Ignore ModZ[%d] for Scale count" % n, 0] for n in (1, 2, 3)]
    rows += [["SYSTEM_ATTRIBUTES", "Channel #", "ModZ Input"]]
    rows += [["SYSTEM_ATTRIBUTES", c, "ModZ - 2" if c == 5 else "PLS"] for c in range(1, 33)]
    rows += [["SYSTEM_ATTRIBUTES", "Debounce Input", "Status"]]
    rows += [["SYSTEM_ATTRIBUTES", i, "True" if i == 2 else "False"] for i in range(1, 9)]
    rows += [["PROGRAM_HEADER_INFO", "Program #", 1],
             ["PROGRAM_HEADER_INFO", "Program Name", "  Main  "],
             ["PROGRAM_HEADER_INFO", "Program Description", "Cam, left"],
             ["PROGRAM_HEADER_INFO", "Scale Factor", 360],
             ["PROGRAM_HEADER_INFO", "Channel #", "Dwell Type", "Speed Comp On", "Speed Comp Off"]]
    rows += [["PROGRAM_SPEEDCOMP_INFO", o, "Angle On Angle Off", 12.6 if o == 1 else 0,
              -7 if o == 1 else 0] for o in range(1, 17)]
    rows += [["SETPOINT_INFO", "Channel #", "Dwell Type", "On", "Off"],
             ["SETPOINT_INFO", 3, "Angle On Angle Off", 10, 20],
             ["END OF SETPOINTS FOR", 1, "Main"]]
    return rows


def project_rows():
    """The worked example as worksheet rows (row, [(column, type, value)]): numbers as number
    cells, texts shared, with a few other kinds of cell at its end."""
    texts = []
    rows = []
    for r, values in enumerate(worked_example(), start=1):
        cells = []
        for c, v in enumerate(values, start=1):
            if isinstance(v, str):
                if v not in texts:
                    texts.append(v)
                cells.append((c, "s", texts.index(v)))
            else:
                cells.append((c, "", v))
        rows.append((r, cells))
    r = len(rows) + 2
    rows.append((r, [(1, "b", 1), (2, "e", "#DIV/0!"), (3, "str", "formula"), (8, "", 5),
                     (4, "inlineStr", "caf\u00e9"), (5, "n", "1E1")]))
    return rows, texts


def xls_cells():
    shared = []
    cells = []
    for r, values in enumerate(worked_example()):
        for c, v in enumerate(values):
            if isinstance(v, str):
                if r % 3 == 0:
                    cells.append((r, c, "t", v))
                else:
                    if v not in shared:
                        shared.append(v)
                    cells.append((r, c, "s", shared.index(v)))
            elif isinstance(v, int) and v >= 0 and r % 2:
                cells.append((r, c, "rk", v))
            else:
                cells.append((r, c, "n", float(v)))
    return cells, shared


# ---------------------------------------------------------------- .xls


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(kind):
    return struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6)


def biff(cells, shared, dimension=None):
    g = record(0x0809, bof(5)) + record(0x0042, struct.pack("<H", 0x04B0))
    for i in range(16):
        g += record(0x00E0, struct.pack("<HHH", 0, 0, 0xFFF5 if i < 15 else 1) + bytes(14))
    if shared:
        body = struct.pack("<II", len(shared), len(shared))
        for t in shared:
            raw = t.encode("latin-1")
            body += struct.pack("<HB", len(raw), 0) + raw
        g += record(0x00FC, body)
    name = b"Project"
    bound_at = len(g) + 4
    g += record(0x0085, struct.pack("<IBBBB", 0, 0, 0, len(name), 0) + name) + record(0x000A)
    g = g[:bound_at] + struct.pack("<I", len(g)) + g[bound_at + 4:]
    s = record(0x0809, bof(0x10))
    if dimension is None:
        rows = max((c[0] for c in cells), default=-1) + 1
        cols = max((c[1] for c in cells), default=-1) + 1
        dimension = (0, rows, 0, cols)
    if dimension:
        s += record(0x0200, struct.pack("<IIHHH", *dimension, 0))
    for row, column, kind, value in cells:
        head = struct.pack("<HHH", row, column, 15)
        if kind == "n":
            s += record(0x0203, head + struct.pack("<d", value))
        elif kind == "s":
            s += record(0x00FD, head + struct.pack("<I", value))
        elif kind == "rk":
            s += record(0x027E, head + struct.pack("<I", (value << 2) | 2))
        else:
            raw = value.encode("latin-1")
            s += record(0x0204, head + struct.pack("<HB", len(raw), 0) + raw)
    return g + s + record(0x000A)


def compound(stream, pad=True):
    END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    if pad and len(stream) < 4096:
        stream += bytes(4096 - len(stream))
    mini = len(stream) < 4096
    data_sectors = (len(stream) + 511) // 512
    pieces = (len(stream) + 63) // 64 if mini else 0
    directory, minifat = 1, 2
    first = 3 if mini else 2
    header = bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16)
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    header += struct.pack("<IIIIIIIII", 0, 1, directory, 0, 4096, minifat if mini else END,
                          1 if mini else 0, END, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", FREE) * 108
    fat = [FATSECT, END] + ([END] if mini else [])
    fat += [first + i + 1 if i + 1 < data_sectors else END for i in range(data_sectors)]
    fat += [FREE] * (128 - len(fat))

    def entry(name, kind, child, start, size):
        raw = name.encode("utf-16-le")
        e = raw + bytes(64 - len(raw))
        e += struct.pack("<HBBIII", len(raw) + 2 if name else 0, kind, 1, FREE, FREE, child)
        return e + bytes(36) + struct.pack("<III", start, size, 0)
    dirs = entry("Root Entry", 5, 1, first if mini else END, pieces * 64)
    dirs += entry("Workbook", 2, FREE, 0 if mini else first, len(stream))
    dirs += entry("", 0, FREE, 0, 0) * 2
    out = header + struct.pack("<128I", *fat) + dirs
    if mini:
        mf = [i + 1 if i + 1 < pieces else END for i in range(pieces)]
        out += struct.pack("<128I", *(mf + [FREE] * (128 - len(mf))))
    return out + stream + bytes(data_sectors * 512 - len(stream))


# ---------------------------------------------------------------- settings files

SETTINGS = {
    "saved.conf": "[COM%20Settings]\nGroupNumber=3\nUnitNumber=9\nCIPort=2\nIsComModeEthernet=0\n"
                  "DevicePath=/dev/ttyUSB0\nIPAddressByte0=192\nIPAddressByte1=168\n"
                  "IPAddressByte2=0\nIPAddressByte3=10\nIPAddressPort=10001\n\n"
                  "[LastUsedDateTime]\nDateTime=12-18-2026,10:00\n\n"
                  "[PathToProjectFolder]\nPath=/home/user/Project/\n\n"
                  "[Recent%20File%20List]\nFile1=/home/user/a.zrv\nFile2=/home/user/b.zrv\n\n"
                  "[WindowPlacement]\nLength=44\nFlags=0\nShowState=1\nMinXPt=-1\nMinYPt=-1\n"
                  "MaxXPt=-1\nMaxYPt=-1\nNormalLeft=100\nNormalTop=80\nNormalRight=900\n"
                  "NormalBottom=700\nGeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3)\n",
    "odd-values.conf": "[COM%20Settings]\nGroupNumber=99999999999\nUnitNumber=-5\nCIPort= 7 \n"
                       "IsComModeEthernet=true\nDevicePath=\"a, b\"\n\n[WindowPlacement]\n"
                       "NormalLeft=2147483647\nNormalRight=-2147483648\n",
    "utf8-and-continuation.conf": "\ufeff[General]\nkey=caf\u00e9\\\nnext\n[\u00e9]\n"
                                  "a\\b=1\n;comment\n#other\n",
    "empty.conf": "",
}


def main():
    def write(folder, name, data):
        path = os.path.join(CORPUS, folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        assert len(data) <= 8192, name

    rows, texts = project_rows()
    write("fuzz_workbook_xlsx", "project.xlsx", xlsx(sheet_xml(rows), texts))
    write("fuzz_workbook_xlsx", "prefixed.xlsx", xlsx(sheet_xml(rows[:12], "x"), texts, False))
    write("fuzz_workbook_xlsx", "single-cell.xlsx", xlsx(sheet_xml([(1, [(1, "", 7)])]), []))
    write("fuzz_workbook_xlsx", "far-cells.xlsx",
          xlsx(sheet_xml([(3, [(3, "inlineStr", "x")]), (250000, [(2, "s", 0)])]), ["t"]))

    cells, shared = xls_cells()
    write("fuzz_workbook_xls", "project.xls", compound(biff(cells, shared)))
    small = [c for c in cells if c[0] < 12]
    write("fuzz_workbook_xls", "mini-stream.xls", compound(biff(small, shared), pad=False))
    write("fuzz_workbook_xls", "no-dimension.xls", compound(biff(small, shared, dimension=())))
    write("fuzz_workbook_xls", "cell-outside.xls", compound(biff(small, shared, (0, 2, 0, 3))))

    for name, text in SETTINGS.items():
        write("fuzz_settings_file", name, text)


if __name__ == "__main__":
    main()
