-- Secondary indexes of the national schema PBB for SQLite (store attached as PBB).
--
-- Run after schema.sql. The primary keys start with the office codes, but
-- many look-ups name only district, village, block and serial, so these
-- indexes lead with those columns. IF NOT EXISTS makes the file safe to run
-- again. Every statement ends with a semicolon at the end of a line.
--
-- SQLite names the database of an index before the index name, and the
-- table without it. Prefix matches (LIKE 'x%') use an index only when it has
-- the NOCASE collation, because LIKE is case-insensitive by default.

-- objects looked up without the office codes
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_OBJEK_PAJAK_NOP ON DAT_OBJEK_PAJAK (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);

-- join of objects and subjects
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_OBJEK_PAJAK_SUBJEK ON DAT_OBJEK_PAJAK (SUBJEK_PAJAK_ID);

-- land rows of an object, office codes not given
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_OP_BUMI_NOP ON DAT_OP_BUMI (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);

-- buildings of an object, office codes not given
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_OP_BANGUNAN_NOP ON DAT_OP_BANGUNAN (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NO_BNG);

-- individual values, looked up without the object kind
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_NILAI_INDIVIDU_NOP ON DAT_NILAI_INDIVIDU (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, NO_BNG);

-- allowance registrations of an object
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_SUBJEK_PAJAK_NJOPTKP_NOP ON DAT_SUBJEK_PAJAK_NJOPTKP (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);


-- bills of a year and area, and of an object and year without the office
-- codes (printing, comparison, allowance removal), the kind last so that the
-- comparison reads a year in its order without sorting it
CREATE INDEX IF NOT EXISTS PBB.IX_SPPT_THN ON SPPT (THN_PAJAK_SPPT, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);


-- sector of a village
CREATE INDEX IF NOT EXISTS PBB.IX_REF_KELURAHAN_KEC_KEL ON REF_KELURAHAN (KD_KECAMATAN, KD_KELURAHAN);

-- subjects matched by identifier prefix (LIKE 'nop%')
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_SUBJEK_PAJAK_LIKE ON DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID COLLATE NOCASE);

-- allowance registrations matched by identifier prefix
CREATE INDEX IF NOT EXISTS PBB.IX_DAT_SUBJEK_PAJAK_NJOPTKP_LIKE ON DAT_SUBJEK_PAJAK_NJOPTKP (SUBJEK_PAJAK_ID COLLATE NOCASE);
