"""Reads the program's record file (the binary data-packet layout) for the end-to-end tests: the field names and the
records as they stand, each a dict of field name to value (text, number or day count; missing for null)."""
import struct

TEXT, SMALLINT, INTEGER, DATETIME = 1, 2, 3, 11
ROW_MARKER = 0xFE
CURRENT_STATES = (0, 4, 8)  # unchanged, added, changed (new values); 1 holds old values, 2 a deleted record


def read_record_file(path):
    data = open(path, "rb").read()
    if data[:13] != b"BinBufDataSet" or data[13] != 20:
        raise ValueError("not a record file: " + path)
    pos = 14
    (count,) = struct.unpack_from("<H", data, pos)
    pos += 2
    fields = []
    for _ in range(count):
        names = []
        for _ in range(2):
            (length,) = struct.unpack_from("<i", data, pos)
            pos += 4
            names.append(data[pos:pos + length].decode("utf-8"))
            pos += length
        _size, kind, _read_only = struct.unpack_from("<HHB", data, pos)
        pos += 5
        fields.append((names[0], kind))
    pos += 4  # the next auto-increment value
    records = []
    bitmap_bytes = (count + 7) // 8
    while pos < len(data):
        if data[pos] != ROW_MARKER:
            raise ValueError("no row marker at byte %d" % pos)
        state = data[pos + 1]
        pos += 2
        if state != 0:
            pos += 4  # position in the change log
        nulls = data[pos:pos + bitmap_bytes]
        pos += bitmap_bytes
        record = {}
        for i, (name, kind) in enumerate(fields):
            if nulls[i // 8] & (1 << (i % 8)):
                continue
            if kind == TEXT:
                (length,) = struct.unpack_from("<i", data, pos)
                record[name] = data[pos + 4:pos + 4 + length].decode("utf-8")
                pos += 4 + length
            elif kind == SMALLINT:
                (record[name],) = struct.unpack_from("<h", data, pos)
                pos += 2
            elif kind == INTEGER:
                (record[name],) = struct.unpack_from("<i", data, pos)
                pos += 4
            elif kind == DATETIME:
                (record[name],) = struct.unpack_from("<d", data, pos)
                pos += 8
            else:
                raise ValueError("unknown field kind %d" % kind)
        if state in CURRENT_STATES:
            records.append(record)
    return [name for name, _ in fields], records
