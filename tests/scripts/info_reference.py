#!/usr/bin/env python3
"""Independent count of what a read of a DXF file stores, in the output format of
"dozevuv info": group 0 names per section, with the storage rules applied (HATCH and the
VERTEX and SEQEND followers not stored, duplicate and surplus records refused, blocks built
for DIMENSIONs that name no block of their own)."""
import difflib
import os
import re
import subprocess
import sys
import tempfile

STORED = ["LINE", "POINT", "CIRCLE", "ELLIPSE", "TEXT", "ARC", "SOLID", "TRACE", "INSERT", "POLYLINE",
          "3DFACE", "DIMENSION", "MTEXT", "LEADER", "LWPOLYLINE", "XLINE", "RAY", "SPLINE",
          "ATTRIB", "ATTDEF"]
# The count of the POLYLINEs that are meshes, after the kinds.
MESHES = "POLYLINE meshes"
# limits::kMaxTableRecords for each table and limits::kMaxBlocks (src/base/limits.h).
TABLE_LIMIT = 1 << 14
LIMITS = {"LAYER": TABLE_LIMIT, "LTYPE": TABLE_LIMIT, "STYLE": TABLE_LIMIT, "DIMSTYLE": TABLE_LIMIT}
BLOCK_LIMIT = 1 << 14


def leading_int(text):
    match = re.match(r"\s*([+-]?\d+)", text)
    return int(match.group(1)) if match else 0


def groups(path):
    with open(path, "rb") as f:
        lines = [line.replace(b"\r", b"").decode("latin-1") for line in f.read().split(b"\n")]
    for i in range(0, len(lines) - 1, 2):
        yield leading_int(lines[i][:1023]), lines[i + 1][:2047]


def split_entities(pairs):
    """Entities as (name, {code: last value}) from a run of pairs that starts at a group 0."""
    entities = []
    for code, value in pairs:
        if code == 0:
            entities.append((value, {}))
        elif entities:
            entities[-1][1][code] = value
    return entities


class Drawing:
    def __init__(self):
        self.tables = {kind: [] for kind in LIMITS}
        self.dimstyles = {}
        self.blocks = []
        self.model = {}
        self.inblocks = {}
        self.dim_block_number = 0

    def add_table_record(self, kind, fields):
        name = fields.get(2, "")[:511]
        records = self.tables[kind]
        if name in records or len(records) >= LIMITS[kind]:
            return
        if kind == "DIMSTYLE":
            if not self.tables["STYLE"]:
                return
            self.dimstyles[name] = fields
        records.append(name)

    def store(self, counts, entities, in_block):
        for name, fields in entities:
            if name not in STORED:
                continue
            if name == "DIMENSION":
                self.store_dimension(fields)
            counts[name] = counts.get(name, 0) + 1
            # Polygon (70 bit 16) and polyface (bit 64) meshes among the POLYLINEs.
            if name == "POLYLINE" and leading_int(fields.get(70, "0")) & (16 | 64):
                counts[MESHES] = counts.get(MESHES, 0) + 1

    def store_dimension(self, fields):
        block_name = fields.get(2, "")[:15]
        has_block = block_name in self.blocks
        if len(block_name) >= 3:
            number = leading_int(block_name[2:]) % (1 << 32)
            self.dim_block_number = max(self.dim_block_number, number)
        style = self.dimstyles.get(fields.get(3, "")[:511]) if fields.get(3) else None
        if has_block or style is None:
            return
        self.dim_block_number = (self.dim_block_number + 1) % (1 << 32)
        generated = "*D%d" % self.dim_block_number
        if generated in self.blocks or len(self.blocks) >= BLOCK_LIMIT:
            return
        self.blocks.append(generated)
        add = lambda kind, n: self.inblocks.__setitem__(kind, self.inblocks.get(kind, 0) + n)
        add("POINT", 2)
        text_above = leading_int(style.get(77, "0")) & 0xFF
        text_above = text_above - 256 if text_above > 127 else text_above
        if text_above == 0:
            add("LINE", 2)
            add("TEXT", 1)
        elif text_above == 1:
            add("LINE", 1)
            add("TEXT", 1)
        for code in (6, 7):
            arrow = style.get(code, "")[:15]
            if arrow == "ClosedFilled":
                add("SOLID", 1)
            elif arrow == "Oblique":
                add("LINE", 1)
        add("LINE", 2)


def read(path):
    drawing = Drawing()
    pairs = list(groups(path))
    i = 0
    while i < len(pairs):
        if pairs[i] != (0, "SECTION") or i + 1 >= len(pairs):
            i += 1
            continue
        name = pairs[i + 1][1]
        end = i + 2
        while end < len(pairs) and pairs[end] != (0, "ENDSEC"):
            end += 1
        body = pairs[i + 2:end]
        if name == "OBJECTS":
            break
        if name == "TABLES":
            table = None
            for entity, fields in split_entities(body):
                if entity == "TABLE":
                    table = fields.get(2)
                elif entity == "ENDTAB":
                    table = None
                elif table in LIMITS and entity == table:
                    drawing.add_table_record(table, fields)
        elif name == "BLOCKS":
            entities = split_entities(body)
            j = 0
            while j < len(entities):
                if entities[j][0] != "BLOCK":
                    j += 1
                    continue
                header = entities[j][1]
                block_name = (header.get(3) if 3 in header else header.get(2, ""))[:511]
                k = j + 1
                while k < len(entities) and entities[k][0] != "ENDBLK":
                    k += 1
                accepted = block_name not in drawing.blocks and len(drawing.blocks) < BLOCK_LIMIT
                if accepted:
                    drawing.blocks.append(block_name)
                    drawing.store(drawing.inblocks, entities[j + 1:k], True)
                j = k + 1
        elif name == "ENTITIES":
            drawing.store(drawing.model, split_entities(body), False)
        i = end + 1

    out = ["layers %d" % len(drawing.tables["LAYER"]), "linetypes %d" % len(drawing.tables["LTYPE"]),
           "textstyles %d" % len(drawing.tables["STYLE"]), "dimstyles %d" % len(drawing.tables["DIMSTYLE"]),
           "blocks %d" % len(drawing.blocks)]
    out += ["model %s %d" % (kind, drawing.model[kind]) for kind in STORED + [MESHES] if kind in drawing.model]
    out += ["inblocks %s %d" % (kind, drawing.inblocks[kind]) for kind in STORED + [MESHES] if kind in drawing.inblocks]
    return "\n".join(out) + "\n"


def write_many_records(path):
    """A drawing with hundreds of records in each table and of blocks, each block inserted."""
    lines = ["0", "SECTION", "2", "TABLES"]
    for table, count, groups in [("LTYPE", 150, ["3", "Solid", "73", "0"]), ("LAYER", 200, ["62", "3"]),
                                 ("STYLE", 200, ["3", "txt"]), ("DIMSTYLE", 100, ["41", "0.18"])]:
        lines += ["0", "TABLE", "2", table]
        for i in range(count):
            lines += ["0", table, "2", "%s%d" % (table, i)] + groups
        lines += ["0", "ENDTAB"]
    lines += ["0", "ENDSEC", "0", "SECTION", "2", "BLOCKS"]
    for i in range(300):
        lines += ["0", "BLOCK", "2", "B%d" % i, "10", "0", "20", "0", "0", "LINE", "8", "LAYER%d" % (i % 200),
                  "11", "1", "0", "ENDBLK"]
    lines += ["0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for i in range(300):
        lines += ["0", "INSERT", "8", "0", "2", "B%d" % i]
    lines += ["0", "ENDSEC", "0", "EOF"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def compare(program, paths):
    """Runs "PROGRAM info" on each file and on a drawing of many records made here; 0 when every
    output equals the count made here."""
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        many = os.path.join(folder, "many_records.dxf")
        write_many_records(many)
        for path in list(paths) + [many]:
            run = subprocess.run([program, "info", path], capture_output=True, text=True, encoding="latin-1")
            expected = read(path)
            if run.returncode != 0 or run.stdout != expected:
                failures += 1
                print("%s: exit %d %s" % (path, run.returncode, run.stderr.strip()))
                sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), run.stdout.splitlines(True),
                                                           "counted", "dozevuv info"))
    return failures


def check_errors(program, drawing):
    """The reading options, the one-line errors and the exit codes of reading commands."""
    failures = 0
    run = subprocess.run([program, "info", "--unit", "mm", "--fonts", "/nonexistent", "--progress", drawing],
                         capture_output=True, text=True, encoding="latin-1")
    if run.returncode != 0 or run.stdout != read(drawing):
        failures += 1
        print("info with reading options: exit %d, stderr %r" % (run.returncode, run.stderr))
    with tempfile.TemporaryDirectory() as folder:
        not_dxf = os.path.join(folder, "notes.dxf")
        with open(not_dxf, "w") as f:
            f.write("EXTENTS,1\n0.0,8.0\n")
        cases = [([os.path.join(folder, "missing.dxf")], 3), ([folder], 3), ([not_dxf], 4), ([], 2),
                 ([not_dxf, "--no-such-option"], 2)]
        for arguments, code in cases:
            run = subprocess.run([program, "info"] + arguments, capture_output=True, text=True)
            lines = run.stderr.splitlines()
            # A usage error adds the usage line; every other error is one line.
            one_line = len(lines) == 1 or (code == 2 and len(lines) == 2)
            if run.returncode != code or run.stdout or not one_line or not lines[0].startswith("dozevuv: "):
                failures += 1
                print("info %s: exit %d (want %d), stdout %r, stderr %r" % (arguments, run.returncode, code,
                                                                            run.stdout, run.stderr))
    return failures


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "--compare":
        sys.exit(1 if compare(sys.argv[2], sys.argv[3:]) else 0)
    if len(sys.argv) == 4 and sys.argv[1] == "--errors":
        sys.exit(1 if check_errors(sys.argv[2], sys.argv[3]) else 0)
    sys.stdout.write(read(sys.argv[1]))
