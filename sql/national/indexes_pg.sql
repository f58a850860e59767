-- Secondary indexes of the national schema PBB for PostgreSQL (schema pbb).
--
-- Run after schema.sql. The primary keys start with the office codes, but
-- many look-ups name only district, village, block and serial, so these
-- indexes lead with those columns. IF NOT EXISTS makes the file safe to run
-- again. Every statement ends with a semicolon at the end of a line.
--
-- PostgreSQL names the schema on the table, and the index goes to the
-- table's schema. Prefix matches (LIKE 'x%') use an index only with the
-- pattern operator class, unless the database collation is C.

-- objects looked up without the office codes
CREATE INDEX IF NOT EXISTS IX_DAT_OBJEK_PAJAK_NOP ON PBB.DAT_OBJEK_PAJAK (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);

-- join of objects and subjects
CREATE INDEX IF NOT EXISTS IX_DAT_OBJEK_PAJAK_SUBJEK ON PBB.DAT_OBJEK_PAJAK (SUBJEK_PAJAK_ID);

-- land rows of an object, office codes not given
CREATE INDEX IF NOT EXISTS IX_DAT_OP_BUMI_NOP ON PBB.DAT_OP_BUMI (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);

-- buildings of an object, office codes not given
CREATE INDEX IF NOT EXISTS IX_DAT_OP_BANGUNAN_NOP ON PBB.DAT_OP_BANGUNAN (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NO_BNG);

-- individual values, looked up without the object kind
CREATE INDEX IF NOT EXISTS IX_DAT_NILAI_INDIVIDU_NOP ON PBB.DAT_NILAI_INDIVIDU (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, NO_BNG);

-- allowance registrations of an object
CREATE INDEX IF NOT EXISTS IX_DAT_SUBJEK_PAJAK_NJOPTKP_NOP ON PBB.DAT_SUBJEK_PAJAK_NJOPTKP (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);


-- bills of a year and area, and of an object and year without the office
-- codes (printing, comparison, allowance removal), the kind last so that the
-- comparison reads a year in its order without sorting it
CREATE INDEX IF NOT EXISTS IX_SPPT_THN ON PBB.SPPT (THN_PAJAK_SPPT, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP);


-- sector of a village
CREATE INDEX IF NOT EXISTS IX_REF_KELURAHAN_KEC_KEL ON PBB.REF_KELURAHAN (KD_KECAMATAN, KD_KELURAHAN);

-- subjects matched by identifier prefix (LIKE 'nop%')
CREATE INDEX IF NOT EXISTS IX_DAT_SUBJEK_PAJAK_LIKE ON PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID varchar_pattern_ops);

-- allowance registrations matched by identifier prefix
CREATE INDEX IF NOT EXISTS IX_DAT_SUBJEK_PAJAK_NJOPTKP_LIKE ON PBB.DAT_SUBJEK_PAJAK_NJOPTKP (SUBJEK_PAJAK_ID varchar_pattern_ops);
