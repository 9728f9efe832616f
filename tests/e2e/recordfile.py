"""Reads the program's record file (the binary data-packet layout) for the end-to-end tests: the field names and the
records as they stand, each a dict of field name to value (text, number or day count; missing for null); and writes
records in the layout of a file the program wrote, for a test that starts on them."""
import struct

TEXT, SMALLINT, INTEGER, DATETIME = 1, 2, 3, 11
ROW_MARKER = 0xFE
CURRENT_STATES = (0, 4, 8)  # unchanged, added, changed (new values); 1 holds old values, 2 a deleted record


def _read_header(data, path):
    """The fields (name, kind) and where the rows begin."""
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
    return fields, pos


def read_record_file(path):
    data = open(path, "rb").read()
    fields, pos = _read_header(data, path)
    count = len(fields)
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


def write_record_file(path, like, records):
    """Writes the records (each a dict of field name to text, number or day count) as a record file with the fields of
    the record file `like`, which the program wrote; every row stands as loaded, unchanged."""
    data = open(like, "rb").read()
    fields, pos = _read_header(data, like)
    out = bytearray(data[:pos])
    bitmap_bytes = (len(fields) + 7) // 8
    for record in records:
        out += bytes([ROW_MARKER, 0])
        nulls = bytearray(bitmap_bytes)
        values = bytearray()
        for i, (name, kind) in enumerate(fields):
            if name not in record:
                nulls[i // 8] |= 1 << (i % 8)
                continue
            value = record[name]
            if kind == TEXT:
                encoded = str(value).encode("utf-8")
                values += struct.pack("<i", len(encoded)) + encoded
            elif kind == SMALLINT:
                values += struct.pack("<h", value)
            elif kind == INTEGER:
                values += struct.pack("<i", value)
            elif kind == DATETIME:
                values += struct.pack("<d", value)
        out += nulls + values
    with open(path, "wb") as f:
        f.write(out)
