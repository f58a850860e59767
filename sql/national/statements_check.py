#!/usr/bin/env python3
"""Check the national schema PBB against the statements pbb-import sends to it.

What it does
  1. Lints schema.sql and the index files (one statement per semicolon at a
     line end, only the portable column types) and the marker layout of the
     two valuation files.
  2. Creates the store twice, in a temporary SQLite file attached as PBB and
     in a PostgreSQL database (schema pbb), from the same files, statement by
     statement, the way the program's loader splits them.
  3. Runs every statement that the program sends to PBB tables, with sample
     values, on both engines. On PostgreSQL each one is prepared with
     untyped parameters and then executed with literal values, which is what
     the Qt PostgreSQL driver does. Rows returned by each engine are compared,
     and at the end every table is compared between the engines.
  4. Values land and buildings with the PostgreSQL functions and with the
     SQLite statements on the same data, compares them with each other and
     with figures worked out by hand, with and without the update flag.
  5. Checks that the look-ups without office codes and the prefix matches
     use the secondary indexes.

Statements that are known not to run as the program forms them are listed
with a proposed form that does; they are reported, not counted as failures.

PostgreSQL
  With PBB_CHECK_PGHOST set (a socket folder or host name, user from
  PBB_CHECK_PGUSER, default postgres) a scratch database is made there and
  dropped afterwards. Otherwise a private cluster is started in a temporary
  folder (postgresql-15; as root the server runs as the user postgres) and
  removed afterwards. --sqlite-only skips PostgreSQL.

Exit status 0 when everything matched, 1 otherwise.
"""

import argparse
import datetime as dt
import hashlib
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from decimal import Decimal, ROUND_CEILING, ROUND_HALF_UP

HERE = os.path.dirname(os.path.abspath(__file__))

ALLOWED_TYPE = re.compile(
    r"^(VARCHAR\(\d+\)|CHAR\(\d+\)|NUMERIC\(\d+,\d+\)|INTEGER|BIGINT|DOUBLE PRECISION|DATE|TIMESTAMP)(?=[\s,]|$)")
PLACEHOLDER = re.compile(r"(?<![:\w]):([A-Za-z_][A-Za-z0-9_]*)")
MARKER = re.compile(r"^-- @(\S+)\s*$")


# --------------------------------------------------------------------------
# SQL files

def read(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return f.read()


def split_statements(text):
    """Statements end with a semicolon at the end of a line; comment lines
    never end a statement."""
    out, cur = [], []
    for line in text.splitlines():
        if line.lstrip().startswith("--") and not cur:
            continue
        cur.append(line)
        if line.rstrip().endswith(";") and not line.lstrip().startswith("--"):
            out.append("\n".join(cur).strip())
            cur = []
    if "".join(cur).strip():
        out.append("\n".join(cur).strip())
    return out


def split_markers(text):
    """Sections that start at a marker line (-- @NAME)."""
    sections, name, cur = {}, None, []
    for line in text.splitlines():
        m = MARKER.match(line)
        if m:
            if name:
                sections[name] = "\n".join(cur).strip()
            name, cur = m.group(1), []
        elif name:
            cur.append(line)
    if name:
        sections[name] = "\n".join(cur).strip()
    return sections


def lint():
    problems = []
    for name in ("schema.sql", "indexes_sqlite.sql", "indexes_pg.sql"):
        text = read(name)
        for no, line in enumerate(text.splitlines(), 1):
            s = line.strip()
            if s.startswith("--") and s.endswith(";"):
                problems.append(f"{name}:{no}: comment line ends with a semicolon")
        for st in split_statements(text):
            if not st.rstrip().endswith(";"):
                problems.append(f"{name}: statement without closing semicolon: {st[:60]}")
            if st.count(";") != 1:
                problems.append(f"{name}: more than one semicolon in: {st[:60]}")
    in_table = False
    for no, line in enumerate(read("schema.sql").splitlines(), 1):
        s = line.split("--")[0].strip()
        if s.startswith("CREATE TABLE"):
            in_table = True
            continue
        if not in_table or not s:
            continue
        if s.startswith(")"):
            in_table = False
            continue
        if s.startswith("PRIMARY KEY"):
            continue
        parts = s.split(None, 1)
        if len(parts) < 2 or not ALLOWED_TYPE.match(parts[1]):
            problems.append(f"schema.sql:{no}: type not in the portable set: {s}")
    pg = split_markers(read("valuation_pg.sql"))
    if sorted(pg) != ["PENILAIAN_BNG", "PENILAIAN_BUMI"]:
        problems.append(f"valuation_pg.sql: markers {sorted(pg)}")
    for k, v in pg.items():
        if not v.rstrip().endswith("$$;"):
            problems.append(f"valuation_pg.sql: {k} does not end with the closing dollar quote")
    lite = split_markers(read("valuation_sqlite.sql"))
    want = ["PENILAIAN_BNG.select", "PENILAIAN_BNG.update", "PENILAIAN_BUMI.select", "PENILAIAN_BUMI.update"]
    if sorted(lite) != want:
        problems.append(f"valuation_sqlite.sql: markers {sorted(lite)}")
    for k, v in lite.items():
        if "--" in v:
            problems.append(f"valuation_sqlite.sql: {k} holds a comment")
        if v.count(";") != 1 or not v.endswith(";"):
            problems.append(f"valuation_sqlite.sql: {k} is not one statement ending with a semicolon")
    return problems


# --------------------------------------------------------------------------
# engines

def qt_text(v):
    """A value the way the program binds it, as SQLite receives it."""
    if isinstance(v, dt.datetime):
        return v.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(v, dt.date):
        return v.isoformat()
    return v


def pg_literal(v):
    """A value the way the Qt PostgreSQL driver writes it into EXECUTE."""
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return repr(v)
    if isinstance(v, (dt.date, dt.datetime)):
        return "'" + qt_text(v) + "'"
    return "'" + str(v).replace("'", "''") + "'"


class EngineError(Exception):
    pass


class Sqlite:
    name = "sqlite"

    def __init__(self, folder):
        self.path = os.path.join(folder, "national.db")
        self.con = sqlite3.connect(":memory:", isolation_level=None)
        self.con.execute("ATTACH DATABASE ? AS PBB", (self.path,))

    def ddl(self, sql):
        try:
            self.con.execute(sql)
        except sqlite3.Error as e:
            raise EngineError(str(e))

    def run(self, sql, params):
        bound = {k: qt_text(v) for k, v in params.items()}
        try:
            cur = self.con.execute(sql, bound)
            rows = cur.fetchall() if cur.description else None
            return rows, cur.rowcount
        except sqlite3.Error as e:
            raise EngineError(str(e))

    def plan(self, sql, params):
        bound = {k: qt_text(v) for k, v in params.items()}
        return " | ".join(r[3] for r in self.con.execute("EXPLAIN QUERY PLAN " + sql, bound))


class Postgres:
    """One psql process fed through a pipe; after every command an echo line
    carries psql's ERROR, ROW_COUNT and LAST_ERROR_MESSAGE variables."""
    name = "postgres"

    def __init__(self, host, user, db):
        self.host, self.user, self.db, self.n = host, user, db, 0
        self.proc = None

    def admin(self, sql):
        p = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", self.host, "-U", self.user,
                            "-d", "postgres", "-c", sql], capture_output=True, text=True)
        if p.returncode != 0:
            raise EngineError(p.stderr.strip())

    def open(self):
        self.proc = subprocess.Popen(
            ["stdbuf", "-oL", "psql", "-X", "-A", "-t", "-q", "-v", "ON_ERROR_STOP=0", "-P", "null=\\N",
             "-F", "\x1f", "-R", "\x1e", "-h", self.host, "-U", self.user, "-d", self.db],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def close(self):
        if self.proc:
            self.proc.stdin.close()
            self.proc.wait()
            self.proc = None

    def command(self, sql):
        """Runs one command; returns (output before the echo line, row count)."""
        self.n += 1
        tag = f"@@{self.n}@@"
        self.proc.stdin.write(sql.rstrip().rstrip(";") + ";\n"
                              + f"\\echo {tag} :ERROR :ROW_COUNT :LAST_ERROR_MESSAGE\n")
        self.proc.stdin.flush()
        out = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise EngineError("psql ended")
            if line.startswith(tag):
                _, err, count, msg = (line.rstrip("\n").split(" ", 3) + [""])[:4]
                if err == "true":
                    raise EngineError(msg)
                return "".join(out), int(count) if count.isdigit() else -1
            out.append(line)

    def ddl(self, sql):
        self.command(sql)

    @staticmethod
    def positional(sql, params):
        """Named to positional the way Qt does for a driver without named
        placeholders: every occurrence becomes its own parameter."""
        values = []

        def repl(m):
            if m.group(1) not in params:
                raise EngineError(f"no value for :{m.group(1)}")
            values.append(params[m.group(1)])
            return f"${len(values)}"
        return PLACEHOLDER.sub(repl, sql), values

    @staticmethod
    def rows_of(text):
        if text == "":
            return []
        return [tuple(None if f == "\\N" else f for f in r.split("\x1f"))
                for r in text.rstrip("\n").split("\x1e")]

    def run(self, sql, params):
        text, values = self.positional(sql.rstrip().rstrip(";"), params)
        execute = "EXECUTE s" + ("(" + ", ".join(pg_literal(v) for v in values) + ")" if values else "")
        self.command("PREPARE s AS " + text)
        try:
            out, count = self.command(execute)
        finally:
            self.command("DEALLOCATE s")
        if re.match(r"^\s*(INSERT|UPDATE|DELETE)\b", sql, re.I):
            return None, count
        return self.rows_of(out), count

    def plan(self, sql, params):
        text, values = self.positional(sql, params)
        execute = "EXPLAIN EXECUTE s" + ("(" + ", ".join(pg_literal(v) for v in values) + ")" if values else "")
        self.command("SET enable_seqscan = off")
        self.command("PREPARE s AS " + text)
        try:
            out, _ = self.command(execute)
        finally:
            self.command("DEALLOCATE s")
            self.command("RESET enable_seqscan")
        return " | ".join(x.strip() for x in out.replace("\x1e", "\n").splitlines())


class PrivateCluster:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="pbbcheck-pg.")
        os.chmod(self.dir, 0o755)
        bindir = "/usr/lib/postgresql/15/bin"
        if not os.path.isdir(bindir):
            bindir = subprocess.run(["pg_config", "--bindir"], capture_output=True, text=True).stdout.strip()
        self.bin = bindir
        self.as_user = []
        if os.geteuid() == 0:
            shutil.chown(self.dir, "postgres")
            self.as_user = ["runuser", "-u", "postgres", "--"]
        self._run(os.path.join(bindir, "initdb"), "-D", self.data, "-A", "trust", "-U", "postgres")
        self._run(os.path.join(bindir, "pg_ctl"), "-D", self.data,
                  "-o", f"-k {self.dir} -c listen_addresses=''", "-l", os.path.join(self.dir, "log"), "-w", "start")

    @property
    def data(self):
        return os.path.join(self.dir, "data")

    def _run(self, *args):
        p = subprocess.run(self.as_user + list(args), capture_output=True, text=True)
        if p.returncode != 0:
            raise SystemExit(f"{args[0]} failed: {p.stderr.strip()}")

    def stop(self):
        self._run(os.path.join(self.bin, "pg_ctl"), "-D", self.data, "-m", "fast", "stop")
        shutil.rmtree(self.dir, ignore_errors=True)


# --------------------------------------------------------------------------
# sample object and the statements, in the order a working day sends them

PROV, DATI = "35", "19"
KEC, KEL, BLOK, URUT, JNS = "010", "002", "003", "0012", "0"
NOP = PROV + DATI + KEC + KEL + BLOK + URUT + JNS
YEAR = "2024"
NIP = "196501011990031001"
DAY = dt.date(2024, 1, 15)
NOW = dt.datetime(2024, 2, 1, 9, 30, 0)


def L(*lines):
    return "\n".join(lines)


LK = dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P04X=JNS, P05=PROV, P06=DATI)   # look-up key
WK = dict(P01=PROV, P02=DATI, P03=KEC, P04=KEL, P05=BLOK, P06=URUT, P07=JNS)    # write key
OBJ_LOOKUP = ("WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 "
              "AND KD_JNS_OP=:P04X AND KD_PROPINSI=:P05 AND KD_DATI2=:P06")
OBJ_WRITE = ("WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 "
             "AND KD_BLOK=:P05 AND NO_URUT=:P06 AND KD_JNS_OP=:P07")
BLD_LOOKUP = OBJ_LOOKUP + " AND NO_BNG=:P07"
NAT_BLD_WRITE = OBJ_WRITE + " AND NO_BNG=:P09"
DETAIL_WRITE = ["WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05",
                "AND NO_URUT=:P06 AND KD_JNS_OP=:P07 AND NO_BNG=:P08"]


class Check:
    def __init__(self, name, sql, params=None, expect="ok", note="", only=None, rows=None, want=None):
        self.name, self.sql, self.params = name, sql, params or {}
        self.expect, self.note, self.only, self.rows, self.want = expect, note, only, rows, want


def c(*a, **k):
    return Check(*a, **k)


def fixtures():
    """Reference data of the office, written with plain inserts."""
    out = []

    def ins(table, **cols):
        names = ",".join(cols)
        vals = ",".join(":" + k for k in cols)
        out.append(c(f"fixture {table}", f"INSERT INTO PBB.{table} ({names}) VALUES ({vals})", cols))

    ins("TARIF", KD_PROPINSI=PROV, KD_DATI2=DATI, THN_AWAL="2000", THN_AKHIR="9999",
        NJOP_MIN=0.0, NJOP_MAX=1000000000.0, NILAI_TARIF=0.1)
    ins("TARIF", KD_PROPINSI=PROV, KD_DATI2=DATI, THN_AWAL="2000", THN_AKHIR="9999",
        NJOP_MIN=1000000000.0, NJOP_MAX=999999999999999.0, NILAI_TARIF=0.2)
    ins("PBB_MINIMAL", KD_PROPINSI=PROV, KD_DATI2=DATI, THN_PBB_MINIMAL=YEAR, NILAI_PBB_MINIMAL=10000.0)
    ins("NJOPTKP", KD_PROPINSI=PROV, KD_DATI2=DATI, THN_AWAL="2020", THN_AKHIR="9999", NILAI_NJOPTKP=10000.0)
    ins("KELAS_TANAH", KD_KLS_TANAH="A23", THN_AWAL_KLS_TANAH="2011", NILAI_MIN_TANAH=0.5,
        NILAI_MAX_TANAH=1.5, NILAI_PER_M2_TANAH=1.0)
    ins("KELAS_TANAH", KD_KLS_TANAH="XXX", THN_AWAL_KLS_TANAH="2011", NILAI_MIN_TANAH=0.0,
        NILAI_MAX_TANAH=99999.0, NILAI_PER_M2_TANAH=0.0)
    ins("KELAS_BANGUNAN", KD_KLS_BNG="025", THN_AWAL_KLS_BNG="2011", NILAI_MIN_BNG=5.0,
        NILAI_MAX_BNG=15.0, NILAI_PER_M2_BNG=10.0)
    ins("REF_JNS_SEKTOR", KD_SEKTOR="10", NM_SEKTOR="PEDESAAN")
    ins("REF_KECAMATAN", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=KEC, NM_KECAMATAN="WATES")
    ins("REF_KELURAHAN", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=KEC, KD_KELURAHAN=KEL,
        KD_SEKTOR="10", NM_KELURAHAN="SUMBERREJO", KD_POS_KELURAHAN="63111")
    # zone values and building costs used by the valuation checks
    for kec, kel, znt, thn, nir in [(KEC, KEL, "AB", YEAR, 1.1), (KEC, KEL, "AC", YEAR, 123.457),
                                    (KEC, KEL, "AB", "2013", 0.5), ("7", "001", "AA", "2013", 2.25)]:
        ins("DAT_NIR", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=kec, KD_KELURAHAN=kel,
            KD_ZNT=znt, THN_NIR_ZNT=thn, NIR=nir)
    for thn, jpb, lmin, lmax, amin, amax, cost in [
            ("2020", "01", 1, 1, 0.0, 100.0, 2.5), ("2020", "01", 1, 1, 101.0, 999999.0, 2.3),
            ("2020", "01", 2, 4, 0.0, 999999.0, 3.1), ("2024", "01", 1, 1, 0.0, 100.0, 2.75),
            ("2020", "02", 1, 99, 0.0, 999999.0, 4.125),
            ("2020", "03", 1, 99, 0.0, 999999.0, 1.0), ("2020", "03", 2, 99, 0.0, 999999.0, 1.5)]:
        ins("DBKB_JPB", KD_PROPINSI=PROV, KD_DATI2=DATI, THN_DBKB_JPB=thn, KD_JPB=jpb,
            LANTAI_MIN_JPB=lmin, LANTAI_MAX_JPB=lmax, LUAS_MIN_JPB=amin, LUAS_MAX_JPB=amax, NILAI_DBKB_JPB=cost)
    # a second object with a land-only bill that still carries the allowance,
    # and a paid bill of last year
    ins("DAT_OP_BUMI", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=KEC, KD_KELURAHAN=KEL, KD_BLOK=BLOK,
        NO_URUT="0013", KD_JNS_OP="0", NO_BUMI=1, KD_ZNT="AB", LUAS_BUMI=300.0, JNS_BUMI="1", NILAI_SISTEM_BUMI=330.0)
    ins("SPPT", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=KEC, KD_KELURAHAN=KEL, KD_BLOK=BLOK,
        NO_URUT="0013", KD_JNS_OP="0", THN_PAJAK_SPPT=YEAR, NM_WP_SPPT="PAIMIN", LUAS_BUMI_SPPT=300.0,
        LUAS_BNG_SPPT=0.0, NJOP_BUMI_SPPT=330000.0, NJOP_SPPT=330000.0, NJOPTKP_SPPT=10000000.0,
        PBB_TERHUTANG_SPPT=0.0, PBB_YG_HARUS_DIBAYAR_SPPT=10000.0, KD_KLS_TANAH="A23",
        TGL_JATUH_TEMPO_SPPT=dt.date(2024, 9, 30))
    ins("SPPT", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=KEC, KD_KELURAHAN=KEL, KD_BLOK=BLOK,
        NO_URUT=URUT, KD_JNS_OP=JNS, THN_PAJAK_SPPT="2023", NM_WP_SPPT="SUGIYANTO", LUAS_BUMI_SPPT=250.0,
        NJOP_BUMI_SPPT=250000.0, NJOP_SPPT=250000.0, PBB_YG_HARUS_DIBAYAR_SPPT=10000.0)
    ins("PEMBAYARAN_SPPT", KD_PROPINSI=PROV, KD_DATI2=DATI, KD_KECAMATAN=KEC, KD_KELURAHAN=KEL, KD_BLOK=BLOK,
        NO_URUT=URUT, KD_JNS_OP=JNS, THN_PAJAK_SPPT="2023", PEMBAYARAN_SPPT_KE=1,
        JML_SPPT_YG_DIBAYAR=10000.0, TGL_PEMBAYARAN_SPPT=dt.date(2023, 8, 1))
    return out


def transfer_run():
    """Transfer of one staged object with one building."""
    subj = dict(P01=NOP, P02="SUGIYANTO", P03="JL. MERAPI 12", P04="-", P05="001", P06="002",
                P07="SUMBERREJO", P08="TORVAN", P09="63111", P10="-", P11="-", P12="1",
                P13="3519011203800001", P14="SUGIYANTO")
    obj = dict(WK, P08=NOP, P09="20240010001", P10="-", P11="JL. MERAPI", P11X="-", P12="001", P13="002",
               P14=250.0, P15=0.0, P16=0.0, P17=0.0, PCBX="1", P18=NIP, P19=NIP, P20=NIP,
               P21=DAY, P22=DAY, P23=DAY)
    land = dict(WK, P08="1", P09="AB", P10=250.0, P11="1", P12=0.0)
    bld = dict(WK, P09="1", P10="01", P11="20240010001", P12="2010", P13=" ", P14=120.0, P15=2.0,
               P16="2", P17="3", P18="1", P19="1", P20="1", P21="1", P22=0.0, P23="1",
               P24=DAY, P25=NIP, P26=DAY, P27=NIP, P28=DAY, P29=NIP)
    obj_insert_tail = [
        "NO_FORMULIR_SPOP,NO_PERSIL,JALAN_OP,BLOK_KAV_NO_OP,RW_OP,RT_OP,",
        "TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_BUMI,NJOP_BNG,",
        "KD_STATUS_CABANG,",
        "NIP_PENDATA,NIP_PEMERIKSA_OP,NIP_PEREKAM_OP,TGL_PENDATAAN_OP,TGL_PEMERIKSAAN_OP,TGL_PEREKAMAN_OP)",
        "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P11X,:P12,:P13,",
        ":P14,:P15,:P16,:P17,",
        ":PCBX,",
        ":P18,:P19,:P20,:P21,:P22,:P23)"]
    obj_update_tail = [
        "SET SUBJEK_PAJAK_ID=:P08,",
        "NO_FORMULIR_SPOP=:P09,NO_PERSIL=:P10,JALAN_OP=:P11,BLOK_KAV_NO_OP=:P11X,RW_OP=:P12,RT_OP=:P13,",
        "TOTAL_LUAS_BUMI=:P14,TOTAL_LUAS_BNG=:P15,NJOP_BUMI=:P16,NJOP_BNG=:P17,",
        "KD_STATUS_CABANG=:PCBX,",
        "NIP_PENDATA=:P18,NIP_PEMERIKSA_OP=:P19,NIP_PEREKAM_OP=:P20,TGL_PENDATAAN_OP=:P21,"
        "TGL_PEMERIKSAAN_OP=:P22,TGL_PEREKAMAN_OP=:P23",
        OBJ_WRITE]
    bld_cols = ["KD_JPB,NO_FORMULIR_LSPOP,THN_DIBANGUN_BNG,THN_RENOVASI_BNG,LUAS_BNG,JML_LANTAI_BNG,KONDISI_BNG,"
                "JNS_KONSTRUKSI_BNG,JNS_ATAP_BNG,",
                "KD_DINDING,KD_LANTAI,KD_LANGIT_LANGIT,NILAI_SISTEM_BNG,JNS_TRANSAKSI_BNG,TGL_PENDATAAN_BNG,"
                "NIP_PENDATA_BNG,",
                "TGL_PEMERIKSAAN_BNG,NIP_PEMERIKSA_BNG,TGL_PEREKAMAN_BNG,NIP_PEREKAM_BNG)"]
    bld_vals = [":P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,",
                ":P19,:P20,:P21,:P22,:P23,:P24,:P25,",
                ":P26,:P27,:P28,:P29)"]
    bld_set = ["SET KD_JPB=:P10,NO_FORMULIR_LSPOP=:P11,THN_DIBANGUN_BNG=:P12,THN_RENOVASI_BNG=:P13,LUAS_BNG=:P14,",
               "JML_LANTAI_BNG=:P15,KONDISI_BNG=:P16,JNS_KONSTRUKSI_BNG=:P17,JNS_ATAP_BNG=:P18,",
               "KD_DINDING=:P19,KD_LANTAI=:P20,KD_LANGIT_LANGIT=:P21,NILAI_SISTEM_BNG=:P22,",
               "JNS_TRANSAKSI_BNG=:P23,TGL_PENDATAAN_BNG=:P24,NIP_PENDATA_BNG=:P25,",
               "TGL_PEMERIKSAAN_BNG=:P26,NIP_PEMERIKSA_BNG=:P27,TGL_PEREKAMAN_BNG=:P28,NIP_PEREKAM_BNG=:P29"]
    out = [
        c("transfer subject look-up", L("SELECT * FROM PBB.DAT_SUBJEK_PAJAK", "WHERE SUBJEK_PAJAK_ID LIKE :P01"),
          dict(P01=NOP + "%"), rows=0),
        c("transfer subject insert", L(
            "INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,RW_WP,RT_WP,KELURAHAN_WP,"
            "KOTA_WP,KD_POS_WP,TELP_WP,NPWP,STATUS_PEKERJAAN_WP,NIK,NAMA_LGKP)",
            "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12,:P13,:P14)"), subj, rows=1),
        c("transfer subject update", L(
            "UPDATE PBB.DAT_SUBJEK_PAJAK",
            "SET SUBJEK_PAJAK_ID=:P01X, NM_WP=:P02,JALAN_WP=:P03,BLOK_KAV_NO_WP=:P04,RW_WP=:P05,RT_WP=:P06,",
            "KELURAHAN_WP=:P07,KOTA_WP=:P08,KD_POS_WP=:P09,TELP_WP=:P10,NPWP=:P11,STATUS_PEKERJAAN_WP=:P12,"
            "NIK=:P13,NAMA_LGKP=:P14",
            "WHERE SUBJEK_PAJAK_ID LIKE :P01"), dict(subj, P01=NOP + "%", P01X=NOP), rows=1),
        c("transfer object look-up", L("SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_OBJEK_PAJAK", OBJ_LOOKUP), LK, rows=0),
        c("transfer object insert", L(
            "INSERT INTO PBB.DAT_OBJEK_PAJAK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
            "KD_JNS_OP,SUBJEK_PAJAK_ID,", *obj_insert_tail), obj, rows=1),
        c("transfer object update", L("UPDATE PBB.DAT_OBJEK_PAJAK", *obj_update_tail),
          dict(obj, P15=120.0, PCBX="0"), rows=1),
        c("transfer block map look-up", L(
            "SELECT * FROM PBB.DAT_PETA_BLOK",
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND KD_PROPINSI=:P05 AND KD_DATI2=:P06"),
          LK, rows=0),
        c("transfer block map insert", L(
            "INSERT INTO PBB.DAT_PETA_BLOK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,STATUS_PETA_BLOK) "
            "VALUES (:P01,:P02,:P03,:P04,:P05,:P06)"),
          dict(P01=PROV, P02=DATI, P03=KEC, P04=KEL, P05=BLOK, P06=0), rows=1),
        c("transfer land look-up", L("SELECT * FROM PBB.DAT_OP_BUMI", OBJ_LOOKUP), LK, rows=0),
        c("transfer land insert", L(
            "INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
            "NO_BUMI,",
            "KD_ZNT,LUAS_BUMI,JNS_BUMI,NILAI_SISTEM_BUMI)",
            "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12)"), land, rows=1),
        c("transfer land update", L(
            "UPDATE PBB.DAT_OP_BUMI", "SET KD_ZNT=:P09,LUAS_BUMI=:P10,JNS_BUMI=:P11,NILAI_SISTEM_BUMI=:P12",
            OBJ_WRITE + " AND NO_BUMI=:P08"), land, rows=1),
        c("executed valuation, zone value", L(
            "SELECT NIR FROM PBB.DAT_NIR ",
            "WHERE KD_KECAMATAN=:PKEC AND KD_KELURAHAN=:PKEL AND KD_ZNT=:PXX ",
            "AND KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND THN_NIR_ZNT=:P03 "),
          dict(PKEC=KEC, PKEL=KEL, PXX="AB", P01=PROV, P02=DATI, P03=YEAR), rows=1),
        c("transfer land value", L("UPDATE PBB.DAT_OP_BUMI", "SET NILAI_SISTEM_BUMI=:P12",
                                   OBJ_WRITE + " AND NO_BUMI=:P08"), dict(WK, P08="1", P12=275.0), rows=1),
        c("transfer building look-up", L("SELECT * FROM PBB.DAT_OP_BANGUNAN", BLD_LOOKUP), dict(LK, P07="1"), rows=0),
        c("transfer building insert", L(
            "INSERT INTO PBB.DAT_OP_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
            "KD_JNS_OP,NO_BNG,", *bld_cols,
            "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P09,", *bld_vals), bld, rows=1),
        c("transfer building update", L("UPDATE PBB.DAT_OP_BANGUNAN", *bld_set, NAT_BLD_WRITE), bld, rows=1),
    ]
    out += jpb_checks()
    fac = dict(WK, P08="1", P09="44", P10=900.0)
    out += [
        c("transfer electricity look-up", L(
            "SELECT NO_URUT FROM PBB.DAT_FASILITAS_BANGUNAN",
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P04X "
            "AND KD_PROPINSI=:P05 AND KD_DATI2=:P06 AND NO_BNG=:P07 AND KD_FASILITAS=:P08"),
          dict(LK, P07="1", P08="44"), rows=0),
        c("transfer electricity insert", L(
            "INSERT INTO PBB.DAT_FASILITAS_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
            "KD_JNS_OP,NO_BNG,KD_FASILITAS,JML_SATUAN)",
            "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10)"), fac, rows=1),
        c("transfer electricity update", L(
            "UPDATE PBB.DAT_FASILITAS_BANGUNAN", "SET JML_SATUAN=:P10",
            "WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05 "
            "AND NO_URUT=:P06 AND KD_JNS_OP=:P07 AND NO_BNG=:P08 AND KD_FASILITAS=:P09"),
          dict(fac, P10=1300.0), rows=1),
    ]
    cnt = c("transfer allowance count", L(
        "SELECT COUNT(KD_KECAMATAN) AS JUMLAH FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP",
        "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P04X"),
        LK, rows=1)
    reg = dict(P00=NOP, P01=PROV, P02=DATI, P03=KEC, P04=KEL, P05=BLOK, P06=JNS, P07=URUT, P08=YEAR)
    njins = c("transfer allowance insert", L(
        "INSERT INTO PBB.DAT_SUBJEK_PAJAK_NJOPTKP (SUBJEK_PAJAK_ID,KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
        "KD_BLOK,KD_JNS_OP,NO_URUT,THN_NJOPTKP)",
        "VALUES (:P00,:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08)"), reg, rows=1)
    out += [
        cnt, njins, cnt,
        c("transfer allowance delete", L(
            "DELETE FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP",
            "WHERE KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05 AND KD_JNS_OP=:P06 AND NO_URUT=:P07"),
          dict(P03=KEC, P04=KEL, P05=BLOK, P06=JNS, P07=URUT), rows=1),
        c("transfer allowance look-up", L(
            "SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP", "WHERE SUBJEK_PAJAK_ID LIKE :P00"),
          dict(P00=NOP + "%"), rows=0),
        njins,
        c("transfer building value", L("UPDATE PBB.DAT_OP_BANGUNAN", "SET NILAI_SISTEM_BNG=:P22", NAT_BLD_WRITE),
          dict(WK, P09="1", P22=1201.0), rows=1),
        c("transfer building totals", L(
            "SELECT SUM(LUAS_BNG) AS L_BNG, SUM(NILAI_SISTEM_BNG) AS N_BNG FROM PBB.DAT_OP_BANGUNAN", OBJ_WRITE),
          WK, want=[(120.0, 1201.0)]),
        c("transfer object totals", L(
            "UPDATE PBB.DAT_OBJEK_PAJAK", "SET TOTAL_LUAS_BUMI=:PX1,TOTAL_LUAS_BNG=:PX2,NJOP_BUMI=:PX3,NJOP_BNG=:PX4",
            OBJ_WRITE), dict(WK, PX1=250.0, PX2=120.0, PX3=275.0, PX4=1201.0), rows=1),
        c("transfer object totals with FTWR", L(
            "UPDATE PBB.DAT_OBJEK_PAJAK", "SET TOTAL_LUAS_BUMI=:PX1,TOTAL_LUAS_BNG=:PX2,NJOP_BUMI=:PX3,NJOP_BNG=:PX4",
            ",FTWR=:PVER", OBJ_WRITE), dict(WK, PX1=250.0, PX2=120.0, PX3=275.0, PX4=1201.0, PVER="3"), rows=1),
    ]
    return out


JPB_ONE = {"02": ("KLS_JPB2", "A"), "04": ("KLS_JPB4", "B"), "06": ("KLS_JPB6", "C"), "09": ("KLS_JPB9", "A"),
           "12": ("TYPE_JPB12", "1"), "14": ("LUAS_KANOPI_JPB14", 12.5), "16": ("KLS_JPB16", "2")}
JPB_MANY = {
    "03": (["TYPE_KONSTRUKSI", "TING_KOLOM_JPB3", "DAYA_DUKUNG_LANTAI_JPB3", "LBR_BENT_JPB3",
            "KELILING_DINDING_JPB3", "LUAS_MEZZANINE_JPB3"], ["2", 6.0, 500.0, 12.0, 80.0, 0.0], True),
    "08": (["TYPE_KONSTRUKSI", "TING_KOLOM_JPB8", "DAYA_DUKUNG_LANTAI_JPB8", "LBR_BENT_JPB8",
            "KELILING_DINDING_JPB8", "LUAS_MEZZANINE_JPB8"], ["1", 4.0, 250.0, 10.0, 60.0, 15.5], True),
    "05": (["KLS_JPB5", "LUAS_KMR_JPB5_DGN_AC_SENT", "LUAS_RNG_LAIN_JPB5_DGN_AC_SENT"], ["1", 40.0, 20.0], False),
    "07": (["JNS_JPB7", "BINTANG_JPB7", "JML_KMR_JPB7", "LUAS_KMR_JPB7_DGN_AC_SENT",
            "LUAS_KMR_LAIN_JPB7_DGN_AC_SENT"], ["1", "3", 24.0, 400.0, 50.0], False),
    "13": (["KLS_JPB13", "JML_JPB13", "LUAS_JPB13_DGN_AC_SENT", "LUAS_JPB13_LAIN_DGN_AC_SENT"],
           ["2", 12.0, 300.0, 40.0], False),
    "15": (["KAPASITAS_TANGKI_JPB15", "LETAK_TANGKI_JPB15"], [5000.0, "1"], False),
}


def suffix(code):
    return code[1] if code < "10" else code


def jpb_checks():
    out = []
    lookup_params = dict(LK, P07=1.0)             # building number bound as a number here

    def lookup(code):
        return L("SELECT NO_URUT FROM PBB.DAT_JPB" + suffix(code),
                 "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P04X",
                 "AND KD_PROPINSI=:P05 AND KD_DATI2=:P06 AND NO_BNG=:P07")
    for code, (col, val) in JPB_ONE.items():
        t = "PBB.DAT_JPB" + suffix(code)
        p = dict(WK, P08=1.0, PXX=val)
        out += [
            c(f"JPB {code} look-up", lookup(code), lookup_params, rows=0),
            c(f"JPB {code} insert", L("INSERT INTO " + t, "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,",
                                      col + ",", "NO_URUT,KD_JNS_OP,NO_BNG)",
                                      "VALUES (:P01,:P02,:P03,:P04,:P05,", ":PXX,", ":P06,:P07,:P08)"), p, rows=1),
            c(f"JPB {code} update", L("UPDATE " + t, f" SET {col}=:PXX", *DETAIL_WRITE), p, rows=1),
        ]
    for code, (cols, vals, numeric_bng) in JPB_MANY.items():
        t = "PBB.DAT_JPB" + suffix(code)
        px = {f"PX{i + 1}": v for i, v in enumerate(vals)}
        p = dict(WK, P08=1.0 if numeric_bng else "1", **px)
        out += [
            c(f"JPB {code} look-up", lookup(code), lookup_params, rows=0),
            c(f"JPB {code} insert", L(
                "INSERT INTO " + t, "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,",
                ",".join(cols) + ",", "NO_URUT,KD_JNS_OP,NO_BNG)", "VALUES (:P01,:P02,:P03,:P04,:P05,",
                ",".join(f":PX{i + 1}" for i in range(len(cols))) + ",", ":P06,:P07,:P08)"), p, rows=1),
            c(f"JPB {code} update", L(
                "UPDATE " + t, " SET " + ",".join(f"{col}=:PX{i + 1}" for i, col in enumerate(cols)),
                *DETAIL_WRITE), p, rows=1),
        ]
    p50 = dict(WK, P08=1.0, PXX="1")
    out += [
        c("JPB 50 look-up", lookup("50"), lookup_params, rows=0),
        c("JPB 50 insert as formed (no detail column)", L(
            "INSERT INTO PBB.DAT_JPB50", "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,",
            "NO_URUT,KD_JNS_OP,NO_BNG)", "VALUES (:P01,:P02,:P03,:P04,:P05,", ":PXX,", ":P06,:P07,:P08)"),
          p50, expect="fail",
          note="eight columns against nine values; insert the building key only (next check), "
               "or name the optional column KLS_JPB50 like the other class codes"),
        c("JPB 50 update as formed (no set line)", L("UPDATE PBB.DAT_JPB50", *DETAIL_WRITE), p50, expect="fail",
          note="UPDATE without SET; issue no update for code 50 (or set KLS_JPB50=:PXX)"),
        c("JPB 50 insert, key only (proposed)", L(
            "INSERT INTO PBB.DAT_JPB50", "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,",
            "NO_URUT,KD_JNS_OP,NO_BNG)", "VALUES (:P01,:P02,:P03,:P04,:P05,", ":P06,:P07,:P08)"), p50, rows=1),
        c("JPB 50 update of KLS_JPB50 (proposed)", L("UPDATE PBB.DAT_JPB50", " SET KLS_JPB50=:PXX", *DETAIL_WRITE),
          p50, rows=1),
        c("JPB 17 look-up (code without a detail table)", lookup("17"), lookup_params, expect="fail",
          note="two-digit codes outside 02-09, 12-16 and 50 name no table; issue the look-up only for codes "
               "that have a detail table"),
    ]
    return out


def valuation_reads():
    bumi = dict(vlc_kd_propinsi=PROV, vlc_kd_dati2=DATI, vlc_kd_kecamatan=KEC, vlc_kd_kelurahan=KEL,
                vlc_kd_blok=BLOK, vlc_no_urut=URUT, vlc_kd_jns_op=JNS, vlc_no_bumi=1, vlc_kd_znt="AB",
                vlc_luas_bumi=250, vlc_tahun=YEAR, vln_flag_update=0)
    bng = dict(vlc_kd_propinsi=PROV, vlc_kd_dati2=DATI, vlc_kd_kecamatan=KEC, vlc_kd_kelurahan=KEL,
               vlc_kd_blok=BLOK, vlc_no_urut=URUT, vlc_kd_jns_op=JNS, vlc_no_bng=1, vlc_kd_jpb="01",
               vlc_luas_bng=120, vlc_jml_lantai_bng=2, vlc_tahun_pajak=YEAR, vln_flag_update=0)
    return [
        c("valuation run, land rows", L(
            "SELECT * FROM PBB.DAT_OP_BUMI WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 "
            "AND NO_URUT=:P04 AND KD_JNS_OP=:P05 ", "ORDER BY NO_BUMI"),
          dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=JNS), rows=1),
        c("valuation run, building rows", L(
            "SELECT * FROM PBB.DAT_OP_BANGUNAN WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 "
            "AND NO_URUT=:P04 AND KD_JNS_OP=:P05 AND NO_BNG=:P06 ", "ORDER BY NO_BNG "),
          dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=JNS, P06="1"), rows=1),
        c("PENILAIAN_BUMI as called on PostgreSQL", L(
            "SELECT PBB.PENILAIAN_BUMI(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, :vlc_kd_kelurahan, "
            ":vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bumi, :vlc_kd_znt, :vlc_luas_bumi, :vlc_tahun, "
            ":vln_flag_update) AS vln_nilai_bumi"), bumi, only="postgres", rows=1),
        c("PENILAIAN_BNG as called on PostgreSQL", L(
            "SELECT PBB.PENILAIAN_BNG(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, :vlc_kd_kelurahan, "
            ":vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bng, :vlc_kd_jpb, :vlc_luas_bng, "
            ":vlc_jml_lantai_bng, :vlc_tahun_pajak, :vln_flag_update) AS vln_nilai_bng"), bng, only="postgres", rows=1),
    ] + [c(f"{name} on SQLite", sql, bumi if "BUMI" in name else bng, only="sqlite",
           rows=1 if name.endswith("select") else 0)
         for name, sql in split_markers(read("valuation_sqlite.sql")).items()]


def import_window():
    cond22 = ("WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P04X "
              "AND KD_PROPINSI=:P05 AND KD_DATI2=:P06 ")
    local_obj_where = ("WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 "
                       "AND KD_BLOK=:P05 AND NO_URUT=:P06 AND KD_JNS_OP=:P07 ")
    ind_where = ("WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05 "
                 "AND NO_URUT=:P06 AND KD_JNS_OP=:P07 AND NO_BNG=:PX1 ")
    ind = dict(WK, PX1="1", PX2="20240000001", PX3="1500", PX4=dt.date(2024, 2, 1), PX5=NIP,
               PX6=dt.date(2024, 2, 1), PX7=NIP, PX8=dt.date(2024, 2, 1), PX9=NIP)
    upd = dict(P01=NOP + "%", P01X=NOP, P02="SUGIYANTO", P03="JL. MERAPI 14", P04="001", P05="002",
               P06="SUMBERREJO", P07="TORVAN", P08="2")
    obj = dict(WK, P08=NOP, P09="20240010001", P11="JL. MERAPI", P12="001", P13="002", P14=260.0,
               P18=NIP, P19=NIP, P20=NIP)
    return [
        c("NJOPTKP of the year", "SELECT NILAI_NJOPTKP,THN_AWAL FROM PBB.NJOPTKP WHERE ((THN_AWAL<=:PXX) "
          "AND (THN_AKHIR>=:PXX)) ", dict(PXX=YEAR), rows=1),
        c("objects with subjects for printing", L(
            "SELECT A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP, "
            "A.SUBJEK_PAJAK_ID, B.NM_WP",
            "FROM PBB.DAT_OBJEK_PAJAK A INNER JOIN PBB.DAT_SUBJEK_PAJAK B ON A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID",
            "ORDER BY A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP"),
          rows=1),
        c("LSPOP THOK object, subject and land", L(
            "SELECT A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP, "
            "A.SUBJEK_PAJAK_ID, ",
            "A.NO_FORMULIR_SPOP, A.NO_PERSIL, A.JALAN_OP, A.BLOK_KAV_NO_OP, A.RW_OP, A.RT_OP, A.KD_STATUS_CABANG, "
            "A.KD_STATUS_WP, ",
            "A.TOTAL_LUAS_BUMI, A.TOTAL_LUAS_BNG, A.NJOP_BUMI, A.NJOP_BNG, A.STATUS_PETA_OP, A.JNS_TRANSAKSI_OP, "
            "A.TGL_PENDATAAN_OP, ",
            "A.NIP_PENDATA, A.TGL_PEMERIKSAAN_OP, A.NIP_PEMERIKSA_OP, A.TGL_PEREKAMAN_OP, A.NIP_PEREKAM_OP, ",
            "B.NM_WP, B.JALAN_WP, B.BLOK_KAV_NO_WP, B.RW_WP, B.RT_WP, B.KELURAHAN_WP, B.KOTA_WP, B.KD_POS_WP, "
            "B.TELP_WP, B.NPWP, B.STATUS_PEKERJAAN_WP, ",
            "B.NIK, B.NAMA_LGKP, C.KD_ZNT, C.JNS_BUMI ",
            "FROM PBB.DAT_OBJEK_PAJAK A INNER JOIN PBB.DAT_SUBJEK_PAJAK B ON A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID ",
            "INNER JOIN PBB.DAT_OP_BUMI C ON A.KD_KECAMATAN=C.KD_KECAMATAN ",
            "WHERE A.KD_KELURAHAN=C.KD_KELURAHAN AND A.KD_BLOK=C.KD_BLOK AND A.NO_URUT=C.NO_URUT "
            "AND A.KD_JNS_OP=C.KD_JNS_OP AND C.NO_BUMI=1 ",
            "AND A.KD_KECAMATAN=:P01 AND A.KD_KELURAHAN=:P02 AND A.KD_BLOK=:P03 AND A.NO_URUT=:P04 "
            "AND A.KD_JNS_OP=:P05 ",
            "ORDER BY A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP "),
          dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=JNS), rows=1),
        c("update run, subject identifier", L("SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_OBJEK_PAJAK ", cond22), LK, rows=1),
        c("update run, subject", L(
            "UPDATE PBB.DAT_SUBJEK_PAJAK ",
            "SET SUBJEK_PAJAK_ID=:P01X, NM_WP=:P02,JALAN_WP=:P03,RW_WP=:P04,RT_WP=:P05, ",
            "KELURAHAN_WP=:P06,KOTA_WP=:P07,STATUS_PEKERJAAN_WP=:P08 ",
            "WHERE SUBJEK_PAJAK_ID LIKE :P01 "), upd, rows=1),
        c("update run, object clerks", L(
            "SELECT NIP_PENDATA,NIP_PEMERIKSA_OP,NIP_PEREKAM_OP FROM PBB.DAT_OBJEK_PAJAK ", cond22), LK, rows=1),
        c("update run, object", L(
            "UPDATE PBB.DAT_OBJEK_PAJAK ",
            "SET SUBJEK_PAJAK_ID=:P08,NO_FORMULIR_SPOP=:P09,JALAN_OP=:P11,RW_OP=:P12,RT_OP=:P13,TOTAL_LUAS_BUMI=:P14,"
            "NIP_PENDATA=:P18,NIP_PEMERIKSA_OP=:P19,NIP_PEREKAM_OP=:P20, FTTP=0  ",
            local_obj_where), obj, rows=1),
        c("update run, land zone", L("SELECT KD_ZNT FROM PBB.DAT_OP_BUMI ", cond22), LK, rows=1),
        c("update run, land", L(
            "UPDATE PBB.DAT_OP_BUMI ", "SET KD_ZNT=:P09,LUAS_BUMI=:P10,JNS_BUMI=:P11 ",
            local_obj_where + "AND NO_BUMI=:P08 "), dict(WK, P08="1", P09="AB", P10=260.0, P11="1"), rows=1),
        c("non-active mark", L("UPDATE PBB.DAT_OBJEK_PAJAK ", "SET FTWR=:P17 ", local_obj_where),
          dict(WK, P17="3"), rows=1),
        c("individual value look-up", L(
            "SELECT NILAI_INDIVIDU FROM PBB.DAT_NILAI_INDIVIDU ", ind_where,
            "ORDER BY KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP"),
          dict(WK, PX1="1"), rows=0),
        c("individual value insert", L(
            "INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
            "KD_JNS_OP,NO_BNG, ",
            "NO_FORMULIR_INDIVIDU,NILAI_INDIVIDU,TGL_PENILAIAN_INDIVIDU,NIP_PENILAI_INDIVIDU,TGL_PEMERIKSAAN_INDIVIDU,"
            "NIP_PEMERIKSA_INDIVIDU,TGL_REKAM_NILAI_INDIVIDU,NIP_PEREKAM_INDIVIDU) ",
            "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:PX1, ",
            ":PX2, :PX3, :PX4, :PX5, :PX6, :PX7,:PX8, :PX9 )"), ind, rows=1),
        c("individual value update", L(
            "UPDATE PBB.DAT_NILAI_INDIVIDU ",
            "SET NO_FORMULIR_INDIVIDU=:PX2, NILAI_INDIVIDU=:PX3, TGL_PENILAIAN_INDIVIDU=:PX4, NIP_PENILAI_INDIVIDU=:PX5, "
            "TGL_PEMERIKSAAN_INDIVIDU=:PX6, NIP_PEMERIKSA_INDIVIDU=:PX7 ",
            ",TGL_REKAM_NILAI_INDIVIDU=:PX8, NIP_PEREKAM_INDIVIDU=:PX9 ", ind_where), dict(ind, PX3="1750.5"), rows=1),
        c("individual mark", L("UPDATE PBB.DAT_OBJEK_PAJAK ", "SET FTWR=:P17 ", local_obj_where),
          dict(WK, P17="2"), rows=1),
        c("individual values export", "SELECT KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,"
          "NO_FORMULIR_INDIVIDU,NILAI_INDIVIDU,TGL_PENILAIAN_INDIVIDU,NIP_PENILAI_INDIVIDU FROM PBB.DAT_NILAI_INDIVIDU "
          "ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NO_BNG ", rows=1),
        c("executed valuation, individual value", L(
            "SELECT NILAI_INDIVIDU AS NILAI FROM PBB.DAT_NILAI_INDIVIDU ",
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 "
            "AND KD_DATI2=:P06 ", "AND NO_BNG=:P07 "),
          dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=PROV, P06=DATI, P07=1), rows=1),
    ]


def assessment():
    six = ("WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 "
           "AND KD_DATI2=:P06")
    p6 = dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=PROV, P06=DATI)
    knop = f"{KEC}.{KEL}.{BLOK}-{URUT}.{JNS}"
    digest = hashlib.sha256((YEAR + KEC * 2 + KEL * 3 + BLOK * 4 + URUT * 3 + JNS * 2).encode()).hexdigest()
    bill = dict(WK, P08=YEAR, P08A=1, P08B="01", P08C="01", P09="99", P10="SUGIYANTO", P11="JL. MERAPI 14",
                P11A="-", P12="001", P13="002", P14="SUMBERREJO", P15="TORVAN", P15A="63111", P15B="-", P16="-",
                P17="A23", P18="2011", P19="025", P20="2011", P21=dt.date(2024, 9, 30), P22=250.0, P23=120.0,
                P24=250000.0, P25=1200000.0, P26=1450000.0, P27=10000000, P28=0.0, P28A=0, P29=10000.0,
                P30="0", P31="0", P32="0", P33=NOW, P34=NOW, P35=NIP, P36="3519011203800001", P37=knop,
                P38="20240010001", P39=0.0, P40=0.0, P41=0.0, P42=0.0, P43=digest)

    def insert(with_building):
        b = lambda s: [s] if with_building else []
        return L("INSERT INTO PBB.SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
                 "THN_PAJAK_SPPT,SIKLUS_SPPT,KD_KANWIL,KD_KANTOR,KD_TP,",
                 "NM_WP_SPPT,JLN_WP_SPPT,BLOK_KAV_NO_WP_SPPT,RW_WP_SPPT,RT_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,"
                 "KD_POS_WP_SPPT,NPWP_SPPT, ",
                 "NO_PERSIL_SPPT,KD_KLS_TANAH,THN_AWAL_KLS_TANAH, ", *b("KD_KLS_BNG,THN_AWAL_KLS_BNG, "),
                 "TGL_JATUH_TEMPO_SPPT, ", "LUAS_BUMI_SPPT, ", *b("LUAS_BNG_SPPT, "), "NJOP_BUMI_SPPT, ",
                 *b("NJOP_BNG_SPPT, "), "NJOP_SPPT, ", *b("NJOPTKP_SPPT, "),
                 "PBB_TERHUTANG_SPPT,FAKTOR_PENGURANG_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT, ",
                 "STATUS_PEMBAYARAN_SPPT,STATUS_TAGIHAN_SPPT,STATUS_CETAK_SPPT,TGL_TERBIT_SPPT,TGL_CETAK_SPPT,"
                 "NIP_PENCETAK_SPPT,",
                 "NIK,KNOP,NO_FORMULIR_SPOP,STX,STX_RP,STX_FINAL,SELISIH_STX,QR2CODE) ",
                 "VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P08A,:P08B,:P08C,:P09,",
                 ":P10,:P11,:P11A,:P12,:P13,:P14,:P15,:P15A,:P15B,", ":P16,:P17,:P18, ", *b(":P19,:P20,"),
                 ":P21,", ":P22,", *b(":P23,"), ":P24,", *b(":P25,"), ":P26,", *b(":P27,"), ":P28,:P28A,:P29,",
                 ":P30,:P31,:P32,:P33,:P34,:P35,:P36,:P37,:P38,:P39,:P40,:P41,:P42,:P43)")
    readback = L("SELECT * FROM PBB.SPPT WHERE KD_PROPINSI=:P00 AND KD_DATI2=:P00X ",
                 "AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND THN_PAJAK_SPPT=:P05 ",
                 "ORDER BY KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP,THN_PAJAK_SPPT")
    rb = dict(P00=PROV, P00X=DATI, P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=YEAR)
    delete = c("assessment, delete unpaid bill", L(
        "DELETE FROM PBB.SPPT WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 "
        "AND KD_PROPINSI=:P05 AND KD_DATI2=:P06 AND THN_PAJAK_SPPT=:P08 "), dict(p6, P08=YEAR))
    exists = c("assessment, bill exists", L(
        "SELECT PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT ",
        "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 "
        "AND KD_DATI2=:P06 AND THN_PAJAK_SPPT=:P08 "), dict(p6, P08=YEAR))
    return [
        c("tariff", L("SELECT NILAI_TARIF AS INFO FROM PBB.TARIF WHERE ((NJOP_MIN<=:P00) AND (NJOP_MAX>=:P00)) ",
                      "AND ((THN_AWAL<=:P01) AND (THN_AKHIR>=:P01)) ORDER BY NILAI_TARIF "),
          dict(P00=1000000000.0, P01=YEAR), want=[(0.1,), (0.2,)]),
        c("minimum tax", "SELECT NILAI_PBB_MINIMAL AS INFO FROM PBB.PBB_MINIMAL WHERE THN_PBB_MINIMAL=:P00 ",
          dict(P00=YEAR), rows=1),
        c("allowance registration", L(
            "SELECT KD_PROPINSI AS INFO FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP ",
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05 "),
          dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=JNS), rows=1),
        c("assessment, object and subject", L(
            "SELECT A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP, "
            "A.SUBJEK_PAJAK_ID, ",
            "A.NO_FORMULIR_SPOP, A.NO_PERSIL, A.JALAN_OP, A.BLOK_KAV_NO_OP, A.RW_OP, A.RT_OP, A.KD_STATUS_CABANG, "
            "A.KD_STATUS_WP, ",
            "A.TOTAL_LUAS_BUMI, A.TOTAL_LUAS_BNG, A.NJOP_BUMI, A.NJOP_BNG, A.STATUS_PETA_OP, A.JNS_TRANSAKSI_OP, "
            "A.TGL_PENDATAAN_OP, ",
            "A.NIP_PENDATA, A.TGL_PEMERIKSAAN_OP, A.NIP_PEMERIKSA_OP, A.TGL_PEREKAMAN_OP, A.NIP_PEREKAM_OP, ",
            "B.NM_WP, B.JALAN_WP, B.BLOK_KAV_NO_WP, B.RW_WP, B.RT_WP, B.KELURAHAN_WP, B.KOTA_WP, B.KD_POS_WP, "
            "B.TELP_WP, B.NIK, B.NAMA_LGKP, B.NPWP, B.STATUS_PEKERJAAN_WP ",
            "FROM PBB.DAT_OBJEK_PAJAK A INNER JOIN PBB.DAT_SUBJEK_PAJAK B ON A.SUBJEK_PAJAK_ID=B.SUBJEK_PAJAK_ID ",
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 "
            "AND KD_DATI2=:P06 ",
            "ORDER BY A.KD_PROPINSI, A.KD_DATI2, A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, A.NO_URUT, A.KD_JNS_OP "),
          p6, rows=1),
        c("assessment, land class", L(
            "SELECT KD_KLS_TANAH AS KELAS,THN_AWAL_KLS_TANAH AS TAHUN,NILAI_PER_M2_TANAH AS HARGA FROM PBB.KELAS_TANAH ",
            "WHERE (NILAI_MIN_TANAH<:P00 AND NILAI_MAX_TANAH>=:P00) AND KD_KLS_TANAH<>:PXX "
            "AND THN_AWAL_KLS_TANAH<=:PTHX ", "ORDER BY THN_AWAL_KLS_TANAH DESC "),
          dict(P00=275.0 / 250.0, PXX="XXX", PTHX=YEAR), want=[("A23", 2011.0, 1.0)]),
        c("assessment, individual sum", L(
            "SELECT SUM(NILAI_INDIVIDU) AS NILAI FROM PBB.DAT_NILAI_INDIVIDU ", six), p6, rows=1),
        c("assessment, building class", L(
            "SELECT KD_KLS_BNG AS KELAS,THN_AWAL_KLS_BNG AS TAHUN,NILAI_PER_M2_BNG AS HARGA FROM PBB.KELAS_BANGUNAN ",
            "WHERE (NILAI_MIN_BNG<:P00 AND NILAI_MAX_BNG>=:P00) AND THN_AWAL_KLS_BNG<=:PTHX  ",
            "ORDER BY THN_AWAL_KLS_BNG DESC "), dict(P00=1201.0 / 120.0, PTHX=YEAR), rows=1),
        exists,
        c("assessment, bill paid", L(
            "SELECT JML_SPPT_YG_DIBAYAR FROM PBB.PEMBAYARAN_SPPT ",
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_PROPINSI=:P05 "
            "AND KD_DATI2=:P06 AND THN_PAJAK_SPPT=:P08 "), dict(p6, P08="2023"), rows=1),
        delete,
        c("assessment, bill with building", insert(True), bill, rows=1),
        c("bill read-back", readback, rb, rows=1),
        delete,
        c("assessment, bill without building", insert(False), bill, rows=1),
        c("bill read-back, defaults of the left-out columns", L(
            "SELECT KD_KLS_BNG, THN_AWAL_KLS_BNG, LUAS_BNG_SPPT, NJOP_BNG_SPPT, NJOPTKP_SPPT FROM PBB.SPPT",
            "WHERE KD_PROPINSI=:P00 AND KD_DATI2=:P00X AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 "
            "AND KD_BLOK=:P03 AND NO_URUT=:P04 AND THN_PAJAK_SPPT=:P05"), rb, want=[(None, None, 0.0, 0.0, 0.0)]),
        delete,
        c("assessment, bill with building again", insert(True), bill, rows=1),
        c("assessment, assessed mark", L(
            "UPDATE PBB.DAT_OBJEK_PAJAK SET FTTP=1 WHERE FTTP=0 AND KD_PROPINSI=:P01 AND KD_DATI2=:P02 ",
            "AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05 AND NO_URUT=:P06 AND KD_JNS_OP=:P07 "),
          WK, rows=1),
        c("staged assessment, object figures", L(
            "SELECT TOTAL_LUAS_BUMI AS L_BUMI, NJOP_BUMI AS N_BUMI, TOTAL_LUAS_BNG AS L_BNG, NJOP_BNG AS N_BNG "
            "FROM PBB.DAT_OBJEK_PAJAK ", six), p6, rows=1),
        c("processed check, bill", L(
            "SELECT * FROM PBB.SPPT WHERE KD_PROPINSI=:P00 AND KD_DATI2=:P00X",
            "AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND THN_PAJAK_SPPT=:P05",
            "ORDER BY KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP,THN_PAJAK_SPPT"),
          rb, rows=1),
    ]


def printing():
    head = ["SELECT NM_WP_SPPT,JLN_WP_SPPT,RT_WP_SPPT,RW_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_KLS_TANAH,"
            "KD_KLS_BNG,LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,",
            "KD_TP,TGL_JATUH_TEMPO_SPPT,THN_AWAL_KLS_BNG,PBB_TERHUTANG_SPPT,FAKTOR_PENGURANG_SPPT,"
            "PBB_YG_HARUS_DIBAYAR_SPPT,KD_KANWIL,KD_KANTOR,"]
    bill_head = head + ["KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,BLOK_KAV_NO_WP_SPPT,NIK,NO_FORMULIR_SPOP,"
                        "STX,STX_RP,STX_FINAL,QR2CODE FROM PBB.SPPT WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02",
                        "AND THN_PAJAK_SPPT=:P07", "AND KD_KECAMATAN=:P03", "AND KD_KELURAHAN=:P04", "AND KD_BLOK=:P05"]
    order = "ORDER BY KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP"
    base = dict(P01=PROV, P02=DATI, P07=YEAR, P03=KEC, P04=KEL, P05=BLOK)
    cand = head + ["KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT FROM PBB.SPPT "
                   "WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02",
                   "AND THN_PAJAK_SPPT=:P07 AND NJOPTKP_SPPT>0 AND LUAS_BNG_SPPT=0",
                   "AND KD_KECAMATAN=:P03", "AND KD_KELURAHAN=:P04", "AND KD_BLOK=:P05",
                   "AND (NO_URUT BETWEEN :P06 AND :P06X)", order]
    key5 = dict(P01=KEC, P02=KEL, P03=BLOK, P04="0013", P05="0")
    return [
        c("printing, bills of the processed objects", L(*bill_head, "AND (NO_URUT =:P06)", order),
          dict(base, P06=URUT), rows=1),
        c("printing, bills by filter and books", L(
            *bill_head, "AND (NO_URUT BETWEEN :P06 AND :P06X)",
            "AND (PBB_YG_HARUS_DIBAYAR_SPPT BETWEEN :PX1 AND :PX2)", order),
          dict(base, P06="0001", P06X="9999", PX1=0.0, PX2=100000.0), rows=2),
        c("printing, bill of a workbook line", L(
            *bill_head, "AND NO_URUT =:P06", "AND (PBB_YG_HARUS_DIBAYAR_SPPT BETWEEN :PX1 AND :PX2)", order),
          dict(base, P06=URUT, PX1=0.0, PX2=100000.0), rows=1),
        c("printing, sector of the village", L(
            "SELECT A.KD_KECAMATAN,A.KD_KELURAHAN,A.KD_SEKTOR,B.NM_SEKTOR AS AKUN",
            "FROM PBB.REF_KELURAHAN A INNER JOIN PBB.REF_JNS_SEKTOR B ON A.KD_SEKTOR=B.KD_SEKTOR "
            "WHERE A.KD_KECAMATAN=:P01 AND A.KD_KELURAHAN=:P02"), dict(P01=KEC, P02=KEL), rows=1),
        c("printing, object row", L(
            "SELECT JALAN_OP,RT_OP,RW_OP,NO_PERSIL,BLOK_KAV_NO_OP",
            "FROM PBB.DAT_OBJEK_PAJAK WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04"),
          dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT), rows=1),
        c("allowance removal, candidates", L(*cand), dict(base, P06="0001", P06X="9999"), rows=1),
        c("allowance removal, candidates with empty upper serial", L(*cand), dict(base, P06="0001", P06X=""), rows=0),
        c("allowance removal, land kind", "UPDATE PBB.DAT_OP_BUMI SET JNS_BUMI=3 WHERE KD_KECAMATAN=:P01 "
          "AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05", key5, rows=1),
        c("allowance removal, bill", "UPDATE PBB.SPPT SET NJOPTKP_SPPT=0, PBB_TERHUTANG_SPPT=:P0X, "
          "PBB_YG_HARUS_DIBAYAR_SPPT=:P0Z WHERE NJOPTKP_SPPT>0 AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 "
          "AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05 AND THN_PAJAK_SPPT=:P06",
          dict(key5, P06=YEAR, P0X=330.0, P0Z=10000.0), rows=1),
        c("comparison, bills of a year", L(
            "SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP_SPPT,",
            "LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT, NJOP_BNG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT",
            "WHERE THN_PAJAK_SPPT=:P00", "AND KD_KECAMATAN=:P01", "AND KD_KELURAHAN=:P02", "AND KD_BLOK=:P03",
            "AND (NO_URUT BETWEEN :P04A AND :P04B)", "ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP"),
          dict(P00=YEAR, P01=KEC, P02=KEL, P03=BLOK, P04A="0001", P04B="9999"), rows=2),
    ]


# --------------------------------------------------------------------------
# comparing results

def norm(v):
    if v is None:
        return None
    if isinstance(v, (int, float)):
        return round(float(v), 6)
    s = str(v)
    try:
        if re.fullmatch(r"-?\d+(\.\d+)?([eE][-+]?\d+)?", s.strip()) and not re.fullmatch(r"0\d+", s.strip()):
            return round(float(s), 6)
    except ValueError:
        pass
    return s


def norm_rows(rows):
    return None if rows is None else [tuple(norm(v) for v in r) for r in rows]


class Report:
    def __init__(self, verbose):
        self.verbose, self.failures, self.findings, self.passed = verbose, [], [], 0

    def ok(self, what):
        self.passed += 1
        if self.verbose:
            print("  ok  ", what)

    def fail(self, what):
        self.failures.append(what)
        print("  FAIL", what)

    def finding(self, what):
        self.findings.append(what)


def run_checks(engines, checks, rep):
    for chk in checks:
        results = {}
        for e in engines:
            if chk.only and chk.only != e.name:
                continue
            try:
                results[e.name] = ("ok", e.run(chk.sql, chk.params))
            except EngineError as err:
                results[e.name] = ("error", str(err))
        if not results:
            continue
        if chk.expect == "fail":
            wrong = [n for n, (k, _) in results.items() if k == "ok"]
            if wrong:
                rep.fail(f"{chk.name}: expected to fail but ran on {', '.join(wrong)}")
            else:
                rep.finding(f"{chk.name}: fails on every engine ({chk.note})")
                rep.ok(chk.name + " (fails as known)")
            continue
        errs = {n: v for n, (k, v) in results.items() if k == "error"}
        if errs:
            rep.fail(f"{chk.name}: " + "; ".join(f"{n}: {m}" for n, m in errs.items()))
            continue
        got = {n: v for n, (_, v) in results.items()}
        bad = False
        if chk.rows is not None:
            for n, (rows, count) in got.items():
                have = len(rows) if rows is not None else count
                if have != -1 and have != chk.rows:
                    rep.fail(f"{chk.name}: {n} gave {have} rows, expected {chk.rows}")
                    bad = True
        if chk.want is not None:
            for n, (rows, _) in got.items():
                if norm_rows(rows) != chk.want:
                    rep.fail(f"{chk.name}: {n} gave {norm_rows(rows)}, expected {chk.want}")
                    bad = True
        if "sqlite" in got and "postgres" in got:
            a, b = norm_rows(got["sqlite"][0]), norm_rows(got["postgres"][0])
            if a != b:
                rep.fail(f"{chk.name}: engines differ\n      sqlite   {a}\n      postgres {b}")
                bad = True
        if not bad:
            rep.ok(chk.name)


def table_names():
    return re.findall(r"CREATE TABLE IF NOT EXISTS PBB\.(\w+)", read("schema.sql"))


def compare_tables(engines, rep):
    if len(engines) < 2:
        return
    for t in table_names():
        dumps = {}
        for e in engines:
            rows, _ = e.run(f"SELECT * FROM PBB.{t}", {})
            dumps[e.name] = sorted(norm_rows(rows), key=repr)
        if dumps["sqlite"] != dumps["postgres"]:
            rep.fail(f"table {t} differs between engines\n      sqlite   {dumps['sqlite']}\n"
                     f"      postgres {dumps['postgres']}")
        else:
            rep.ok(f"table {t}: {len(dumps['sqlite'])} rows alike")


# --------------------------------------------------------------------------
# valuation

def ceil_value(x):
    return float(Decimal(x).quantize(Decimal("0.001"), ROUND_HALF_UP).to_integral_value(ROUND_CEILING))


def whole(v):
    """An integer parameter as PostgreSQL receives it: rounded half away from zero."""
    if v is None:
        return None
    return int(Decimal(str(v)).quantize(Decimal(1), ROUND_HALF_UP))


NIR = {("010", "002", "AB", "2024"): "1.1", ("010", "002", "AC", "2024"): "123.457",
       ("010", "002", "AB", "2013"): "0.5", ("7", "001", "AA", "2013"): "2.25"}
DBKB = [("2020", "01", 1, 1, 0, 100, "2.5"), ("2020", "01", 1, 1, 101, 999999, "2.3"),
        ("2020", "01", 2, 4, 0, 999999, "3.1"), ("2024", "01", 1, 1, 0, 100, "2.75"),
        ("2020", "02", 1, 99, 0, 999999, "4.125"),
        ("2020", "03", 1, 99, 0, 999999, "1.0"), ("2020", "03", 2, 99, 0, 999999, "1.5")]


def expect_land(kec, kel, znt, year, area):
    nir = NIR.get((kec.strip(), kel.strip(), (znt or "").strip(), year.strip()), "0")
    return ceil_value(Decimal(whole(area) or 0) * Decimal(nir))


def expect_building(jpb, area, floors, year):
    a = whole(area) or 0
    f = whole(floors)
    f = 1 if f is None or f < 1 else f
    rows = [r for r in DBKB if r[1] == jpb.strip() and r[0] <= year and r[2] <= f <= r[3] and r[4] <= a <= r[5]]
    rows.sort(key=lambda r: (r[0], r[2], r[4]), reverse=True)
    return ceil_value(Decimal(a) * Decimal(rows[0][6] if rows else "0"))


def valuation(engines, rep):
    lite = split_markers(read("valuation_sqlite.sql"))
    base = dict(vlc_kd_propinsi=PROV, vlc_kd_dati2=DATI, vlc_kd_blok="004", vlc_no_urut="0001", vlc_kd_jns_op="0")
    # land rows and buildings that only the valuation touches
    for e in engines:
        for no in (1, 2):
            e.run("INSERT INTO PBB.DAT_OP_BUMI (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                  "KD_JNS_OP,NO_BUMI,LUAS_BUMI,NILAI_SISTEM_BUMI) VALUES (:a,:b,:c,:d,:e,:f,:g,:n,120,7)",
                  dict(a=PROV, b=DATI, c=KEC, d=KEL, e="004", f="0001", g="0", n=no))
            e.run("INSERT INTO PBB.DAT_OP_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                  "KD_JNS_OP,NO_BNG,LUAS_BNG,NILAI_SISTEM_BNG) VALUES (:a,:b,:c,:d,:e,:f,:g,:n,80,7)",
                  dict(a=PROV, b=DATI, c=KEC, d=KEL, e="004", f="0001", g="0", n=no))
    land_cases = [
        ("binary noise, 100 x 1.1 is 110.00000000000001", KEC, KEL, "AB", YEAR, 100),
        ("whole product", KEC, KEL, "AB", YEAR, 120),
        ("three-decimal zone value", KEC, KEL, "AC", YEAR, 33),
        ("large area", KEC, KEL, "AC", YEAR, 1000000),
        ("zone '-'", KEC, KEL, "-", YEAR, 120),
        ("empty zone", KEC, KEL, "", YEAR, 120),
        ("earlier year", KEC, KEL, "AB", "2013", 120),
        ("year without zone values", KEC, KEL, "AB", "2030", 120),
        ("blanks around texts", " 010 ", KEL, " AB ", " 2024 ", 120),
        ("district 7, year 2013", "7", "001", "AA", "2013", 45),
        ("area as text", KEC, KEL, "AB", YEAR, "120"),
        ("fractional area is rounded", KEC, KEL, "AB", YEAR, 120.5),
        ("no area", KEC, KEL, "AB", YEAR, None),
    ]
    bng_cases = [
        ("one storey, small, newest band", "01", 80, 1, YEAR),
        ("one storey, small, older band", "01", 80, 1, "2023"),
        ("one storey, large", "01", 150, 1, "2023"),
        ("three storeys", "01", 150, 3, YEAR),
        ("no storeys counts as one", "01", 80, 0, YEAR),
        ("storeys unknown counts as one", "01", 80, None, YEAR),
        ("five storeys, no band", "01", 150, 5, YEAR),
        ("cost with three decimals", "02", 33, 1, YEAR),
        ("overlapping bands, more storeys wins", "03", 100, 3, YEAR),
        ("overlapping bands, one storey", "03", 100, 1, YEAR),
        ("code without bands", "99", 100, 1, YEAR),
        ("year before any band", "01", 80, 1, "2019"),
        ("zero area", "01", 0, 1, YEAR),
        ("fractional area and storeys are rounded", "01", 80.5, 1.4, YEAR),
        ("area and storeys as text", "01", "80", "3", YEAR),
    ]

    def call(e, proc, p):
        if e.name == "postgres":
            if proc == "BUMI":
                sql = ("SELECT PBB.PENILAIAN_BUMI(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                       ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bumi, :vlc_kd_znt, "
                       ":vlc_luas_bumi, :vlc_tahun, :vln_flag_update) AS vln_nilai_bumi")
            else:
                sql = ("SELECT PBB.PENILAIAN_BNG(:vlc_kd_propinsi, :vlc_kd_dati2, :vlc_kd_kecamatan, "
                       ":vlc_kd_kelurahan, :vlc_kd_blok, :vlc_no_urut, :vlc_kd_jns_op, :vlc_no_bng, :vlc_kd_jpb, "
                       ":vlc_luas_bng, :vlc_jml_lantai_bng, :vlc_tahun_pajak, :vln_flag_update) AS vln_nilai_bng")
            rows, _ = e.run(sql, p)
        else:
            rows, _ = e.run(lite[f"PENILAIAN_{proc}.select"], p)
            e.run(lite[f"PENILAIAN_{proc}.update"], p)       # a no-op unless the flag is 1
        return float(rows[0][0])

    def stored(e, proc, no):
        t, col, key = (("DAT_OP_BUMI", "NILAI_SISTEM_BUMI", "NO_BUMI") if proc == "BUMI"
                       else ("DAT_OP_BANGUNAN", "NILAI_SISTEM_BNG", "NO_BNG"))
        rows, _ = e.run(f"SELECT {col} FROM PBB.{t} WHERE KD_BLOK='004' AND NO_URUT='0001' AND {key}=:n", dict(n=no))
        return float(rows[0][0])

    for flag in (0, 1):
        for label, kec, kel, znt, year, area in land_cases:
            p = dict(base, vlc_kd_kecamatan=kec, vlc_kd_kelurahan=kel, vlc_no_bumi=1, vlc_kd_znt=znt,
                     vlc_luas_bumi=area, vlc_tahun=year, vln_flag_update=flag)
            want = expect_land(kec, kel, znt, year, area)
            for e in engines:
                e.run("UPDATE PBB.DAT_OP_BUMI SET NILAI_SISTEM_BUMI=7 WHERE KD_BLOK='004'", {})
            for e in engines:
                try:
                    got = call(e, "BUMI", p)
                    keep = stored(e, "BUMI", 1)
                except EngineError as err:
                    rep.fail(f"land value, {label}, flag {flag}, {e.name}: {err}")
                    continue
                want_kept = want if flag == 1 and kec.strip() == KEC and kel.strip() == KEL else 7.0
                if got != want or keep != want_kept or stored(e, "BUMI", 2) != 7.0:
                    rep.fail(f"land value, {label}, flag {flag}, {e.name}: got {got} stored {keep}, "
                             f"expected {want} stored {want_kept}")
                else:
                    rep.ok(f"land value, {label}, flag {flag}, {e.name}: {got}")
        for label, jpb, area, floors, year in bng_cases:
            p = dict(base, vlc_kd_kecamatan=KEC, vlc_kd_kelurahan=KEL, vlc_no_bng=1, vlc_kd_jpb=jpb,
                     vlc_luas_bng=area, vlc_jml_lantai_bng=floors, vlc_tahun_pajak=year, vln_flag_update=flag)
            want = expect_building(jpb, area, floors, year)
            for e in engines:
                e.run("UPDATE PBB.DAT_OP_BANGUNAN SET NILAI_SISTEM_BNG=7 WHERE KD_BLOK='004'", {})
            for e in engines:
                try:
                    got = call(e, "BNG", p)
                    keep = stored(e, "BNG", 1)
                except EngineError as err:
                    rep.fail(f"building value, {label}, flag {flag}, {e.name}: {err}")
                    continue
                want_kept = want if flag == 1 else 7.0
                if got != want or keep != want_kept or stored(e, "BNG", 2) != 7.0:
                    rep.fail(f"building value, {label}, flag {flag}, {e.name}: got {got} stored {keep}, "
                             f"expected {want} stored {want_kept}")
                else:
                    rep.ok(f"building value, {label}, flag {flag}, {e.name}: {got}")


# --------------------------------------------------------------------------
# index use

def index_use(engines, rep):
    cases = [
        ("subject by identifier prefix", "SELECT * FROM PBB.DAT_SUBJEK_PAJAK WHERE SUBJEK_PAJAK_ID LIKE :P01",
         dict(P01=NOP + "%"), "IX_DAT_SUBJEK_PAJAK_LIKE"),
        ("allowance by identifier prefix",
         "SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP WHERE SUBJEK_PAJAK_ID LIKE :P00",
         dict(P00=NOP + "%"), "IX_DAT_SUBJEK_PAJAK_NJOPTKP_LIKE"),
        ("land rows without office codes", "SELECT * FROM PBB.DAT_OP_BUMI WHERE KD_KECAMATAN=:P01 "
         "AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05",
         dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=JNS), "IX_DAT_OP_BUMI_NOP"),
        ("object row for printing", "SELECT JALAN_OP FROM PBB.DAT_OBJEK_PAJAK WHERE KD_KECAMATAN=:P01 "
         "AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04",
         dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT), "IX_DAT_OBJEK_PAJAK_NOP"),
        ("bills of a year", "SELECT NO_URUT FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:P00 AND KD_KECAMATAN=:P01",
         dict(P00=YEAR, P01=KEC), "IX_SPPT_THN"),
        ("allowance removal of a bill", "SELECT NO_URUT FROM PBB.SPPT WHERE NJOPTKP_SPPT>0 AND KD_KECAMATAN=:P01 "
         "AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05 AND THN_PAJAK_SPPT=:P06",
         dict(P01=KEC, P02=KEL, P03=BLOK, P04=URUT, P05=JNS, P06=YEAR), "IX_SPPT_THN"),
    ]
    for label, sql, p, index in cases:
        for e in engines:
            try:
                plan = e.plan(sql, p)
            except EngineError as err:
                rep.fail(f"plan of {label} on {e.name}: {err}")
                continue
            if index.lower() in plan.lower():
                rep.ok(f"{label} uses {index} on {e.name}")
            else:
                rep.fail(f"{label} does not use {index} on {e.name}: {plan}")


# --------------------------------------------------------------------------

def create_store(engines, rep):
    for e in engines:
        files = ["schema.sql", "indexes_sqlite.sql" if e.name == "sqlite" else "indexes_pg.sql"]
        for f in files:
            for st in split_statements(read(f)):
                try:
                    e.ddl(st)
                except EngineError as err:
                    rep.fail(f"{f} on {e.name}: {err}\n      {st[:80]}")
                    raise SystemExit(1)
            # twice: the scripts must be safe to run on an existing store
            for st in split_statements(read(f)):
                e.ddl(st)
        if e.name == "postgres":
            for name, st in split_markers(read("valuation_pg.sql")).items():
                e.ddl(st)
                e.ddl(st)
        rep.ok(f"store created on {e.name}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--sqlite-only", action="store_true", help="skip PostgreSQL")
    ap.add_argument("-v", "--verbose", action="store_true", help="list every passed check")
    args = ap.parse_args()

    rep = Report(args.verbose)
    problems = lint()
    for p in problems:
        rep.fail("lint: " + p)
    if not problems:
        rep.ok("lint")

    folder = tempfile.mkdtemp(prefix="pbbcheck.")
    engines = [Sqlite(folder)]
    cluster, pg, scratch = None, None, None
    try:
        if not args.sqlite_only:
            host = os.environ.get("PBB_CHECK_PGHOST")
            user = os.environ.get("PBB_CHECK_PGUSER", "postgres")
            if not host:
                cluster = PrivateCluster()
                host = cluster.dir
            scratch = f"pbbcheck_{os.getpid()}"
            pg = Postgres(host, user, scratch)
            pg.admin(f"CREATE DATABASE {scratch}")
            pg.open()
            pg.ddl("CREATE SCHEMA pbb")
            engines.append(pg)

        create_store(engines, rep)
        checks = fixtures() + transfer_run() + valuation_reads() + import_window() + assessment() + printing()
        print(f"{len(checks)} statements on {', '.join(e.name for e in engines)}")
        run_checks(engines, checks, rep)
        compare_tables(engines, rep)
        valuation(engines, rep)
        index_use(engines, rep)
    finally:
        engines[0].con.close()
        shutil.rmtree(folder, ignore_errors=True)
        if pg:
            pg.close()
            try:
                pg.admin(f"DROP DATABASE IF EXISTS {scratch}")
            except EngineError:
                pass
        if cluster:
            cluster.stop()

    for f in rep.findings:
        print("  note", f)
    print(f"{rep.passed} passed, {len(rep.failures)} failed, {len(rep.findings)} known findings")
    return 1 if rep.failures else 0


if __name__ == "__main__":
    sys.exit(main())
