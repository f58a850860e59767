#!/usr/bin/python3
"""Writes the committed workbook fixtures of tests/data/common and checks them.

Run from any folder: python3 tests/data/common/make_fixtures.py (needs python3-xlwt and
python3-xlrd from Debian). The .xls files are written with xlwt; the record kinds xlwt never
writes (cached formula results, LABEL, FILEPASS, an old BOF) are made by rewriting its records.
The odd .xlsx packages are written by hand with zipfile, each showing one hard case. Every
.xls is read back with xlrd, which serves as the reference reader.
"""

import datetime
import os
import struct
import sys
import zipfile

import xlrd
import xlwt
from xlwt import CompoundDoc

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------------------------
# BIFF records


def parse_records(data):
    out, pos = [], 0
    while pos + 4 <= len(data):
        rid, size = struct.unpack_from('<HH', data, pos)
        out.append([rid, bytes(data[pos + 4:pos + 4 + size])])
        pos += 4 + size
    return out


def split_substreams(biff):
    """Globals and each sheet as lists of [id, data]; xlwt writes no nested substreams."""
    streams, current = [], []
    for rec in parse_records(biff):
        current.append(rec)
        if rec[0] == 0x000A:
            streams.append(current)
            current = []
    return streams


def serialise(records):
    return b''.join(struct.pack('<HH', rid, len(data)) + data for rid, data in records)


def join_substreams(streams):
    glob, sheets = streams[0], streams[1:]
    offset = len(serialise(glob))
    bounds = [r for r in glob if r[0] == 0x0085]
    for rec, sheet in zip(bounds, sheets):
        rec[1] = struct.pack('<I', offset) + rec[1][4:]
        offset += len(serialise(sheet))
    return serialise(glob) + b''.join(serialise(s) for s in sheets)


def save_biff(path, biff):
    with open(path, 'wb') as f:
        CompoundDoc.XlsDoc().save(f, biff)


def cell_pos(rec):
    return struct.unpack_from('<HH', rec[1], 0)


def string_records(text, rid=0x0207):
    """A STRING (or other XLUnicodeString) record, continued in CONTINUE records when long."""
    wide = any(ord(ch) > 0xFF for ch in text)
    width = 2 if wide else 1
    encoded = text.encode('utf-16-le') if wide else text.encode('latin-1')
    first_room = (8224 - 3) // width * width
    records = [[rid, struct.pack('<HB', len(text), 1 if wide else 0) + encoded[:first_room]]]
    rest = encoded[first_room:]
    while rest:
        room = (8224 - 1) // width * width
        records.append([0x003C, bytes([1 if wide else 0]) + rest[:room]])
        rest = rest[room:]
    return records


# ---------------------------------------------------------------------------------------------
# .xls fixtures

DATE = xlwt.easyxf(num_format_str='dd/mm/yyyy')
CODE = xlwt.easyxf(num_format_str='000')
GREY = xlwt.easyxf('pattern: pattern solid, fore_colour gray25')


def basic_sheet(ws):
    """The survey-like sheet shared with the .xlsx written by the tests."""
    heading = ['THN_PAJAK', 'KODE', 'KEC', 'LUAS', 'TGL', 'NAMA', 'BENAR', 'SALAH']
    for c, h in enumerate(heading):
        ws.write(0, c, h)
    ws.write(1, 0, '2024')
    ws.write(1, 1, '010')
    ws.write(1, 2, 10)
    ws.write(1, 3, 1234.5)
    ws.write(1, 4, datetime.date(2021, 3, 5), DATE)
    ws.write(1, 5, 'Budi Santoso')
    ws.write(1, 6, True)
    ws.row(1).set_cell_error(7, 0x2A)  # #N/A
    # row 2 left empty but for a formatted blank far right (J3)
    ws.write(2, 9, None, GREY)
    ws.write(3, 0, '2024')
    ws.write(3, 1, ' 010 ')
    ws.write(3, 2, 10, CODE)
    ws.write(3, 3, 0.1 + 0.2)
    ws.write(3, 4, 1.0 / 3)
    ws.write(3, 5, 'Ani')
    ws.write(3, 6, -12.5)
    ws.write(3, 7, -0.0)
    for c in (2, 3, 4):
        ws.write(4, c, None, GREY)  # adjacent formatted blanks: one MULBLANK
    ws.write(5, 0, '2025')
    ws.write(5, 1, '007')
    for c, v in ((2, 7), (3, 8), (4, 9)):
        ws.write(5, c, v)  # adjacent integers: one MULRK
    ws.write(5, 5, 'Ñoño é')
    ws.write(5, 6, 'Ātā')
    ws.write(5, 7, 'label')  # rewritten into a LABEL record below
    ws.row(8).set_style(GREY)  # a formatted row without cells


def write_basic():
    wb = xlwt.Workbook()
    basic_sheet(wb.add_sheet('SPOP'))
    wb.add_sheet('Kedua').write(0, 0, 'bukan sheet pertama')
    streams = split_substreams(wb.get_biff_data())
    sheet = streams[1]
    for i, rec in enumerate(sheet):
        if rec[0] == 0x00FD and cell_pos(rec) == (5, 7):
            xf = struct.unpack_from('<H', rec[1], 4)[0]
            sheet[i] = [0x0204, struct.pack('<3H', 5, 7, xf) + string_records('label', 0)[0][1]]
    path = os.path.join(HERE, 'basic.xls')
    save_biff(path, join_substreams(streams))
    book = xlrd.open_workbook(path)
    sh = book.sheet_by_index(0)
    assert sh.cell_value(1, 1) == '010' and sh.cell_value(1, 2) == 10
    assert sh.cell_value(3, 3) == 0.1 + 0.2 and sh.cell_value(5, 7) == 'label'
    assert sh.cell_value(5, 5) == 'Ñoño é' and sh.cell_value(5, 6) == 'Ātā'
    assert xlrd.xldate_as_tuple(sh.cell_value(1, 4), book.datemode)[:3] == (2021, 3, 5)
    assert sh.cell(1, 7).ctype == xlrd.XL_CELL_ERROR


def write_heading_only():
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Sheet1')
    for c, h in enumerate(['KD_KECAMATAN', 'KD_KELURAHAN', 'KD_BLOK', 'NO_URUT', 'KD_JNS_OP', 'NM_WP']):
        ws.write(0, c, h)
    path = os.path.join(HERE, 'heading.xls')
    wb.save(path)
    assert xlrd.open_workbook(path).sheet_by_index(0).nrows == 1


LONG_WIDE = ('Ā' + 'bc') * 10922 + 'Z'  # 32 767 characters, two bytes each: split over CONTINUEs
LONG_NARROW = 'x' * 19999 + 'E'
MIXED = 'Ā' * 3000 + 'b' * 9000  # starts two bytes per character, goes on in one-byte pieces


def sst_records(strings):
    """SST and CONTINUE records split the way the spreadsheet program splits them: every piece
    of characters in its narrowest form, so the width may change from one piece to the next."""
    limit = 8224
    records, cur, rid = [], bytearray(struct.pack('<II', len(strings), len(strings))), 0x00FC

    def flush():
        nonlocal cur, rid
        records.append([rid, bytes(cur)])
        cur, rid = bytearray(), 0x003C

    for text in strings:
        if len(cur) + 5 > limit:
            flush()
        cur += struct.pack('<H', len(text))
        i, first = 0, True
        while first or i < len(text):
            if not first:
                flush()  # the next piece starts with its own flags byte
            room = limit - len(cur) - 1
            chunk = text[i:i + room]
            if all(ord(ch) <= 0xFF for ch in chunk):
                cur += b'\x00' + chunk.encode('latin-1')
            else:
                chunk = text[i:i + room // 2]
                cur += b'\x01' + chunk.encode('utf-16-le')
            i += len(chunk)
            first = False
    flush()
    return records


def write_long_text():
    strings = ['awal', LONG_WIDE, LONG_NARROW, MIXED, 'sesudah']
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Sheet1')
    for r, text in enumerate(strings):
        ws.write(r, 0, text)
    streams = split_substreams(wb.get_biff_data())
    glob = streams[0]
    start = next(i for i, r in enumerate(glob) if r[0] == 0x00FC)
    end = start + 1
    while glob[end][0] == 0x003C:
        end += 1
    glob[start:end] = sst_records(strings)
    path = os.path.join(HERE, 'longtext.xls')
    save_biff(path, join_substreams(streams))
    sh = xlrd.open_workbook(path).sheet_by_index(0)
    assert len(LONG_WIDE) == 32767
    for r, text in enumerate(strings):
        assert sh.cell_value(r, 0) == text, r


FORMULA_LONG = 'Ō' * 9000  # 18 000 bytes: the STRING record needs two CONTINUEs


def write_formulas():
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Sheet1')
    ws.write(0, 0, 'RUMUS')
    ws.write(1, 0, xlwt.Formula('1+1'))
    ws.write(2, 0, xlwt.Formula('1+1'), DATE)
    ws.write(3, 0, xlwt.Formula('"a"&"b"'))
    ws.write(4, 0, xlwt.Formula('"a"&"b"'))
    ws.write(5, 0, xlwt.Formula('1=1'))
    ws.write(6, 0, xlwt.Formula('1/0'))
    ws.write(7, 0, xlwt.Formula('""&""'))
    streams = split_substreams(wb.get_biff_data())
    sheet = streams[1]
    results = {
        1: (struct.pack('<d', 1234.5), None),
        2: (struct.pack('<d', 44260.0), None),
        3: (bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF]), 'hasil teks'),
        4: (bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF]), FORMULA_LONG),
        5: (bytes([1, 0, 1, 0, 0, 0, 0xFF, 0xFF]), None),
        6: (bytes([2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF]), None),
        7: (bytes([3, 0, 0, 0, 0, 0, 0xFF, 0xFF]), None),
    }
    out = []
    for rec in sheet:
        out.append(rec)
        if rec[0] == 0x0006:
            row = cell_pos(rec)[0]
            result, text = results[row]
            rec[1] = rec[1][:6] + result + rec[1][14:]
            if text is not None:
                out.extend(string_records(text))
    streams[1] = out
    path = os.path.join(HERE, 'formulas.xls')
    save_biff(path, join_substreams(streams))
    sh = xlrd.open_workbook(path).sheet_by_index(0)
    assert sh.cell_value(1, 0) == 1234.5 and sh.cell_value(3, 0) == 'hasil teks'
    assert sh.cell_value(4, 0) == FORMULA_LONG and sh.cell_value(5, 0) == 1
    assert sh.cell(6, 0).ctype == xlrd.XL_CELL_ERROR and sh.cell_value(7, 0) == ''


# Number formats: (code, value, text the reader must give); the .xlsx twin lives in the test.
FORMATS = [
    ('General', 1234.5, '1234,5'),
    ('dd/mm/yyyy', 1, '01/01/1900'),
    ('dd/mm/yyyy', 59, '28/02/1900'),
    ('dd/mm/yyyy', 60, '29/02/1900'),
    ('dd/mm/yyyy', 61, '01/03/1900'),
    ('dd/mm/yyyy', 73110, '01/03/2100'),
    ('dd/mm/yyyy', 44260.5, '05/03/2021 12:00:00'),
    ('dd/mm/yyyy', 44260.99999999, '06/03/2021'),
    ('0 "items"', 42, '42'),
    ('#,##0.00 "hms"', 1234.5, '1234,5'),
    ('[Red]0.00', 2.25, '2,25'),
    ('[$Rp-421]#,##0', 1500000, '1500000'),
    ('[$-421]dd mmmm yyyy', 44260, '05/03/2021'),
    ('dd/mm/yyyy;@', 44260, '05/03/2021'),
    ('[h]:mm:ss', 1.5, '01/01/1900 12:00:00'),
    ('h:mm', 0.75, '18:00:00'),
    ('000', 10, '10'),
    ('@', 10, '10'),
    ('dd/mm/yyyy', -1, '-1'),
]


def write_formats():
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Sheet1')
    ws.write(0, 0, 'FORMAT')
    ws.write(0, 1, 'NILAI')
    ws.write(0, 2, 'HARAPAN')
    for r, (code, value, expected) in enumerate(FORMATS, start=1):
        ws.write(r, 0, code)
        ws.write(r, 1, value, xlwt.easyxf(num_format_str=code))
        ws.write(r, 2, expected)
    path = os.path.join(HERE, 'formats.xls')
    wb.save(path)
    sh = xlrd.open_workbook(path).sheet_by_index(0)
    assert sh.nrows == len(FORMATS) + 1


def write_1904():
    wb = xlwt.Workbook()
    wb.dates_1904 = True
    ws = wb.add_sheet('Sheet1')
    ws.write(0, 0, 'TGL')
    ws.write(1, 0, 0, DATE)
    ws.write(2, 0, 42798, DATE)
    ws.write(3, 0, 42798)
    path = os.path.join(HERE, 'date1904.xls')
    wb.save(path)
    book = xlrd.open_workbook(path)
    assert book.datemode == 1
    assert xlrd.xldate_as_tuple(book.sheet_by_index(0).cell_value(2, 0), 1)[:3] == (2021, 3, 5)


def write_encrypted():
    wb = xlwt.Workbook()
    wb.add_sheet('Sheet1').write(0, 0, 'rahasia')
    streams = split_substreams(wb.get_biff_data())
    # RC4 FILEPASS right after BOF; a real file would also have the records after it scrambled.
    filepass = struct.pack('<HHH', 1, 1, 1) + bytes(range(16)) + bytes(range(16, 32)) + bytes(range(32, 48))
    streams[0].insert(1, [0x002F, filepass])
    path = os.path.join(HERE, 'encrypted.xls')
    save_biff(path, join_substreams(streams))
    try:
        xlrd.open_workbook(path)
    except xlrd.XLRDError as e:
        assert 'encrypted' in str(e)
    else:
        raise AssertionError('xlrd read the encrypted fixture')


def write_biff5():
    wb = xlwt.Workbook()
    wb.add_sheet('Sheet1').write(0, 0, 'lama')
    streams = split_substreams(wb.get_biff_data())
    bof = streams[0][0]
    bof[1] = struct.pack('<H', 0x0500) + bof[1][2:]
    save_biff(os.path.join(HERE, 'biff5.xls'), join_substreams(streams))


# ---------------------------------------------------------------------------------------------
# .xlsx fixtures written by hand

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
STRICT_MAIN = 'http://purl.oclc.org/ooxml/spreadsheetml/main'
STRICT_REL = 'http://purl.oclc.org/ooxml/officeDocument/relationships'


def content_types(parts):
    overrides = ''.join('<Override PartName="/%s" ContentType="application/xml"/>' % p for p in parts)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>%s</Types>' % overrides)


def rels(entries):
    body = ''.join('<Relationship Id="%s" Type="%s" Target="%s"/>' % e for e in entries)
    return '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">%s</Relationships>' % (PKG, body)


def write_zip(name, parts):
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', content_types([p for p in parts if not p.endswith('.rels')]))
        for part, text in parts.items():
            z.writestr(part, text)


def write_prefixed():
    """Prefixed namespace, first sheet not sheet1.xml, rich/phonetic/escaped shared strings,
    inline strings, cells and rows without r, a wrong dimension and a styled blank far away."""
    x = 'x:'
    sst = ('<?xml version="1.0" encoding="UTF-8"?><x:sst xmlns:x="%s" count="6" uniqueCount="6">'
           '<x:si><x:t>KODE</x:t></x:si>'
           '<x:si><x:r><x:rPr><x:b/></x:rPr><x:t>Ka</x:t></x:r><x:r><x:t xml:space="preserve"> li</x:t></x:r>'
           '<x:rPh sb="0" eb="1"><x:t>PHON</x:t></x:rPh><x:phoneticPr fontId="1"/></x:si>'
           '<x:si><x:t xml:space="preserve">   </x:t></x:si>'
           '<x:si><x:t>baris_x000D_dua</x:t></x:si>'
           '<x:si><x:t>_x005F_x0041_ dan _x0041_</x:t></x:si>'
           '<x:si><x:t>010</x:t></x:si>'
           '</x:sst>') % MAIN
    styles = ('<?xml version="1.0" encoding="UTF-8"?><x:styleSheet xmlns:x="%s">'
              '<x:numFmts count="1"><x:numFmt numFmtId="164" formatCode="dd/mm/yyyy;@"/></x:numFmts>'
              '<x:cellStyleXfs count="1"><x:xf numFmtId="14"/></x:cellStyleXfs>'
              '<x:cellXfs count="3"><x:xf numFmtId="0"/><x:xf numFmtId="164" applyNumberFormat="1"/>'
              '<x:xf numFmtId="14"/></x:cellXfs></x:styleSheet>') % MAIN
    sheet = ('<?xml version="1.0" encoding="UTF-8"?>'
             '<x:worksheet xmlns:x="%s" xmlns:r="%s"><x:dimension ref="A1:B2"/><x:sheetData>'
             '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c>'
             '<x:c t="inlineStr"><x:is><x:t>sebaris</x:t><x:rPh><x:t>no</x:t></x:rPh></x:is></x:c></x:row>'
             '<x:row><x:c t="s"><x:v>2</x:v></x:c><x:c t="s"><x:v>3</x:v></x:c><x:c t="s"><x:v>4</x:v></x:c></x:row>'
             '<x:row r="4"><x:c r="B4" t="s"><x:v>5</x:v></x:c><x:c s="1"><x:v>44260</x:v></x:c>'
             '<x:c s="2"><x:v>44260.25</x:v></x:c></x:row>'
             '<x:row><x:c r="A5"><x:v>10</x:v></x:c></x:row>'
             '<x:row r="9"><x:c r="H9" s="1"/></x:row>'
             '</x:sheetData></x:worksheet>') % (MAIN, REL)
    other = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>'
             '<row r="1"><c r="A1" t="inlineStr"><is><t>salah sheet</t></is></c></row></sheetData></worksheet>') % MAIN
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><x:workbook xmlns:x="%s" xmlns:rel="%s"><x:sheets>'
                '<x:sheet name="Data" sheetId="2" rel:id="rIdData"/><x:sheet name="Lain" sheetId="1" rel:id="rIdOther"/>'
                '</x:sheets></x:workbook>') % (MAIN, REL)
    write_zip('prefixed.xlsx', {
        '_rels/.rels': rels([('rId1', REL + '/officeDocument', 'xl/workbook.xml')]),
        'xl/workbook.xml': workbook,
        'xl/_rels/workbook.xml.rels': rels([
            ('rIdOther', REL + '/worksheet', 'worksheets/sheet1.xml'),
            ('rIdData', REL + '/worksheet', 'worksheets/data.xml'),
            ('rIdS', REL + '/sharedStrings', 'strings.xml'),
            ('rIdT', REL + '/styles', '../xl/gaya.xml'),
        ]),
        'xl/worksheets/sheet1.xml': other,
        'xl/worksheets/data.xml': sheet,
        'xl/strings.xml': sst,
        'xl/gaya.xml': styles,
    })


def write_strict():
    """Strict namespaces, an absolute target, the 1904 system, t="d" cells, no shared strings."""
    styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s"><cellXfs count="2">'
              '<xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>') % STRICT_MAIN
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>'
             '<row r="1"><c r="A1" t="inlineStr"><is><t>TGL</t></is></c></row>'
             '<row r="2"><c r="A2" s="1"><v>0</v></c><c r="B2" s="1"><v>42798</v></c><c r="C2"><v>42798</v></c></row>'
             '<row r="3"><c r="A3" t="d"><v>2021-03-05</v></c><c r="B3" t="d"><v>2021-03-05T10:20:30</v></c>'
             '<c r="C3" t="d"><v>2021-03-05T00:00:00Z</v></c></row>'
             '</sheetData></worksheet>') % STRICT_MAIN
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">'
                '<workbookPr date1904="true"/><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>'
                '</workbook>') % (STRICT_MAIN, STRICT_REL)
    write_zip('strict.xlsx', {
        '_rels/.rels': rels([('rId1', STRICT_REL + '/officeDocument', '/xl/workbook.xml')]),
        'xl/workbook.xml': workbook,
        'xl/_rels/workbook.xml.rels': rels([
            ('rId1', STRICT_REL + '/worksheet', '/xl/worksheets/sheet1.xml'),
            ('rId2', STRICT_REL + '/styles', '/xl/styles.xml'),
        ]),
        'xl/worksheets/sheet1.xml': sheet,
        'xl/styles.xml': styles,
    })


def write_xlsx_formulas():
    """Formulas with cached number, text, boolean, error and none; no styles or shared strings."""
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>'
             '<row r="1"><c r="A1" t="inlineStr"><is><t>RUMUS</t></is></c></row>'
             '<row r="2"><c r="A2"><f>1000+234.5</f><v>1234.5</v></c></row>'
             '<row r="3"><c r="A3" t="str"><f>"a"&amp;"b"</f><v>hasil teks</v></c></row>'
             '<row r="4"><c r="A4" t="b"><f>1=1</f><v>1</v></c></row>'
             '<row r="5"><c r="A5" t="e"><f>NA()</f><v>#N/A</v></c></row>'
             '<row r="6"><c r="A6"><f>1+1</f></c></row>'
             '<row r="7"><c r="A7" t="str"><f>""</f><v></v></c></row>'
             '<row r="8"><c r="A8" t="b"><v>0</v></c></row>'
             '</sheetData></worksheet>') % MAIN
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
                '<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>') % (MAIN, REL)
    write_zip('formulas.xlsx', {
        '_rels/.rels': rels([('rId1', REL + '/officeDocument', 'xl/workbook.xml')]),
        'xl/workbook.xml': workbook,
        'xl/_rels/workbook.xml.rels': rels([('rId1', REL + '/worksheet', 'worksheets/sheet1.xml')]),
        'xl/worksheets/sheet1.xml': sheet,
    })


def write_doctype():
    """An entity bomb: the reader must refuse the DOCTYPE instead of expanding it."""
    bomb = ('<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
            + ''.join('<!ENTITY %s "%s">' % (chr(98 + i), ('&%s;' % chr(97 + i)) * 10) for i in range(8))
            + ']><worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&i;</t></is></c>'
            '</row></sheetData></worksheet>') % MAIN
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
                '<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>') % (MAIN, REL)
    write_zip('doctype.xlsx', {
        '_rels/.rels': rels([('rId1', REL + '/officeDocument', 'xl/workbook.xml')]),
        'xl/workbook.xml': workbook,
        'xl/_rels/workbook.xml.rels': rels([('rId1', REL + '/worksheet', 'worksheets/sheet1.xml')]),
        'xl/worksheets/sheet1.xml': bomb,
    })


def main():
    write_basic()
    write_heading_only()
    write_long_text()
    write_formulas()
    write_formats()
    write_1904()
    write_encrypted()
    write_biff5()
    write_prefixed()
    write_strict()
    write_xlsx_formulas()
    write_doctype()
    print('fixtures written to', HERE)


if __name__ == '__main__':
    sys.exit(main())
