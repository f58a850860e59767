-- Land and building valuation of the national schema PBB on PostgreSQL.
--
-- Two functions with the parameters of the valuation procedures, in the same
-- order. PostgreSQL cannot prepare CALL, so the program calls them as
--   SELECT PBB.PENILAIAN_BUMI(...) AS vln_nilai_bumi
--   SELECT PBB.PENILAIAN_BNG(...) AS vln_nilai_bng
-- and reads the one column. valuation_sqlite.sql computes the same values
-- with plain statements for SQLite, which has no procedures; keep the two
-- files in step.
--
-- Land value     = land area x zone value per square metre (DAT_NIR of the
--                  object's village, the zone and the given year exactly,
--                  0 without a row)
-- Building value = floor area x cost per square metre (DBKB_JPB band of the
--                  building-use code that holds the storeys and the area,
--                  latest first year not after the tax year, 0 without one)
-- Both are thousands of rupiah, raised to the next whole thousand when they
-- have a fraction, like the land value of the transfer run. Areas, storeys
-- and numbers are whole (integer parameters). The product is first rounded
-- to 3 decimals, the scale of the zone values and costs, so that it is exact
-- here and binary noise on SQLite (100 x 1.1 = 110.00000000000001) never
-- raises it by one. Storeys below 1 count as 1. With vln_flag_update = 1 the
-- value is also stored as the system value of the land row or building row.
--
-- Loading. Each function is one statement that starts at its marker line
-- (a line holding only the at sign and the function name after the comment
-- dashes) and ends at the line ending in a dollar quote and a semicolon. The
-- bodies contain semicolons of their own, so split this file by the markers,
-- not by semicolons. CREATE OR REPLACE
-- makes it safe to run again. The schema pbb and its tables must exist.

-- @PENILAIAN_BUMI
CREATE OR REPLACE FUNCTION PBB.PENILAIAN_BUMI(
  vlc_kd_propinsi  VARCHAR,
  vlc_kd_dati2     VARCHAR,
  vlc_kd_kecamatan VARCHAR,
  vlc_kd_kelurahan VARCHAR,
  vlc_kd_blok      VARCHAR,
  vlc_no_urut      VARCHAR,
  vlc_kd_jns_op    VARCHAR,
  vlc_no_bumi      INTEGER,
  vlc_kd_znt       VARCHAR,
  vlc_luas_bumi    INTEGER,
  vlc_tahun        VARCHAR,
  vln_flag_update  INTEGER)
RETURNS DOUBLE PRECISION
LANGUAGE plpgsql
AS $$
DECLARE
  vln_nir   NUMERIC;
  vln_nilai NUMERIC;
BEGIN
  SELECT N.NIR INTO vln_nir
    FROM PBB.DAT_NIR N
   WHERE N.KD_PROPINSI  = TRIM(vlc_kd_propinsi)
     AND N.KD_DATI2     = TRIM(vlc_kd_dati2)
     AND N.KD_KECAMATAN = TRIM(vlc_kd_kecamatan)
     AND N.KD_KELURAHAN = TRIM(vlc_kd_kelurahan)
     AND N.KD_ZNT       = TRIM(vlc_kd_znt)
     AND N.THN_NIR_ZNT  = TRIM(vlc_tahun);

  vln_nilai := CEIL(ROUND(COALESCE(vlc_luas_bumi, 0) * COALESCE(vln_nir, 0), 3));

  IF vln_flag_update = 1 THEN
    UPDATE PBB.DAT_OP_BUMI
       SET NILAI_SISTEM_BUMI = vln_nilai
     WHERE KD_PROPINSI  = TRIM(vlc_kd_propinsi)
       AND KD_DATI2     = TRIM(vlc_kd_dati2)
       AND KD_KECAMATAN = TRIM(vlc_kd_kecamatan)
       AND KD_KELURAHAN = TRIM(vlc_kd_kelurahan)
       AND KD_BLOK      = TRIM(vlc_kd_blok)
       AND NO_URUT      = TRIM(vlc_no_urut)
       AND KD_JNS_OP    = TRIM(vlc_kd_jns_op)
       AND NO_BUMI      = vlc_no_bumi;
  END IF;

  RETURN CAST(vln_nilai AS DOUBLE PRECISION);
END
$$;

-- @PENILAIAN_BNG
CREATE OR REPLACE FUNCTION PBB.PENILAIAN_BNG(
  vlc_kd_propinsi    VARCHAR,
  vlc_kd_dati2       VARCHAR,
  vlc_kd_kecamatan   VARCHAR,
  vlc_kd_kelurahan   VARCHAR,
  vlc_kd_blok        VARCHAR,
  vlc_no_urut        VARCHAR,
  vlc_kd_jns_op      VARCHAR,
  vlc_no_bng         INTEGER,
  vlc_kd_jpb         VARCHAR,
  vlc_luas_bng       INTEGER,
  vlc_jml_lantai_bng INTEGER,
  vlc_tahun_pajak    VARCHAR,
  vln_flag_update    INTEGER)
RETURNS DOUBLE PRECISION
LANGUAGE plpgsql
AS $$
DECLARE
  vln_luas   INTEGER;
  vln_lantai INTEGER;
  vln_biaya  NUMERIC;
  vln_nilai  NUMERIC;
BEGIN
  vln_luas := COALESCE(vlc_luas_bng, 0);
  vln_lantai := CASE WHEN COALESCE(vlc_jml_lantai_bng, 0) < 1 THEN 1 ELSE vlc_jml_lantai_bng END;

  SELECT D.NILAI_DBKB_JPB INTO vln_biaya
    FROM PBB.DBKB_JPB D
   WHERE D.KD_PROPINSI    = TRIM(vlc_kd_propinsi)
     AND D.KD_DATI2       = TRIM(vlc_kd_dati2)
     AND D.KD_JPB         = TRIM(vlc_kd_jpb)
     AND D.THN_DBKB_JPB  <= TRIM(vlc_tahun_pajak)
     AND D.LANTAI_MIN_JPB <= vln_lantai
     AND D.LANTAI_MAX_JPB >= vln_lantai
     AND D.LUAS_MIN_JPB   <= vln_luas
     AND D.LUAS_MAX_JPB   >= vln_luas
   ORDER BY D.THN_DBKB_JPB DESC, D.LANTAI_MIN_JPB DESC, D.LUAS_MIN_JPB DESC
   LIMIT 1;

  vln_nilai := CEIL(ROUND(vln_luas * COALESCE(vln_biaya, 0), 3));

  IF vln_flag_update = 1 THEN
    UPDATE PBB.DAT_OP_BANGUNAN
       SET NILAI_SISTEM_BNG = vln_nilai
     WHERE KD_PROPINSI  = TRIM(vlc_kd_propinsi)
       AND KD_DATI2     = TRIM(vlc_kd_dati2)
       AND KD_KECAMATAN = TRIM(vlc_kd_kecamatan)
       AND KD_KELURAHAN = TRIM(vlc_kd_kelurahan)
       AND KD_BLOK      = TRIM(vlc_kd_blok)
       AND NO_URUT      = TRIM(vlc_no_urut)
       AND KD_JNS_OP    = TRIM(vlc_kd_jns_op)
       AND NO_BNG       = vlc_no_bng;
  END IF;

  RETURN CAST(vln_nilai AS DOUBLE PRECISION);
END
$$;
