-- Land and building valuation of the national schema PBB on SQLite.
--
-- SQLite has no stored procedures, so the national dialect runs these plain
-- statements on the same connection instead of PBB.PENILAIAN_BUMI and
-- PBB.PENILAIAN_BNG. They compute exactly what the PostgreSQL functions in
-- valuation_pg.sql compute; keep the two files in step.
--
-- Four statements, each starting after its marker line (the at sign and the
-- name after the comment dashes) and ending with a semicolon at the end of a
-- line
--   PENILAIAN_BUMI.select  one row, column vln_nilai_bumi
--   PENILAIAN_BUMI.update  stores that value as NILAI_SISTEM_BUMI
--   PENILAIAN_BNG.select   one row, column vln_nilai_bng
--   PENILAIAN_BNG.update   stores that value as NILAI_SISTEM_BNG
-- All four take the named parameters of the procedures, with the same names
-- and meaning (vlc_kd_propinsi ... vln_flag_update). A statement that does
-- not use a parameter simply ignores it, so the caller binds the same set to
-- the select and the update. The updates change nothing unless
-- vln_flag_update is 1, so running them always is safe, and running them
-- only when the flag is 1 saves a statement.
--
-- Value rules (see valuation_pg.sql)
--   land     = area x DAT_NIR.NIR of the village, zone and year, 0 without a row
--   building = floor area x DBKB_JPB.NILAI_DBKB_JPB of the band holding the
--              storeys (below 1 counts as 1) and the area, latest first year
--              not after the tax year, 0 without a band
-- Both in thousands of rupiah, rounded to 3 decimals and then raised to the
-- next whole number. Integer parameters are rounded to whole numbers first,
-- as PostgreSQL does when it passes them to the functions.
-- The statements hold no comments, so that no loader takes a word in a
-- comment for a parameter.

-- @PENILAIAN_BUMI.select
SELECT CAST(CASE WHEN V.NILAI > CAST(V.NILAI AS INTEGER)
                 THEN CAST(V.NILAI AS INTEGER) + 1
                 ELSE CAST(V.NILAI AS INTEGER) END AS REAL) AS vln_nilai_bumi
  FROM (SELECT ROUND(P.LUAS * COALESCE((SELECT N.NIR
                                          FROM PBB.DAT_NIR N
                                         WHERE N.KD_PROPINSI  = P.KD_PROPINSI
                                           AND N.KD_DATI2     = P.KD_DATI2
                                           AND N.KD_KECAMATAN = P.KD_KECAMATAN
                                           AND N.KD_KELURAHAN = P.KD_KELURAHAN
                                           AND N.KD_ZNT       = P.KD_ZNT
                                           AND N.THN_NIR_ZNT  = P.THN), 0), 3) AS NILAI
          FROM (SELECT TRIM(:vlc_kd_propinsi) AS KD_PROPINSI,
                       TRIM(:vlc_kd_dati2) AS KD_DATI2,
                       TRIM(:vlc_kd_kecamatan) AS KD_KECAMATAN,
                       TRIM(:vlc_kd_kelurahan) AS KD_KELURAHAN,
                       TRIM(:vlc_kd_znt) AS KD_ZNT,
                       TRIM(:vlc_tahun) AS THN,
                       COALESCE(CAST(ROUND(:vlc_luas_bumi) AS INTEGER), 0) AS LUAS) P) V;

-- @PENILAIAN_BUMI.update
UPDATE PBB.DAT_OP_BUMI
   SET NILAI_SISTEM_BUMI =
       (SELECT CASE WHEN V.NILAI > CAST(V.NILAI AS INTEGER)
                    THEN CAST(V.NILAI AS INTEGER) + 1
                    ELSE CAST(V.NILAI AS INTEGER) END
          FROM (SELECT ROUND(P.LUAS * COALESCE((SELECT N.NIR
                                                  FROM PBB.DAT_NIR N
                                                 WHERE N.KD_PROPINSI  = P.KD_PROPINSI
                                                   AND N.KD_DATI2     = P.KD_DATI2
                                                   AND N.KD_KECAMATAN = P.KD_KECAMATAN
                                                   AND N.KD_KELURAHAN = P.KD_KELURAHAN
                                                   AND N.KD_ZNT       = P.KD_ZNT
                                                   AND N.THN_NIR_ZNT  = P.THN), 0), 3) AS NILAI
                  FROM (SELECT TRIM(:vlc_kd_propinsi) AS KD_PROPINSI,
                               TRIM(:vlc_kd_dati2) AS KD_DATI2,
                               TRIM(:vlc_kd_kecamatan) AS KD_KECAMATAN,
                               TRIM(:vlc_kd_kelurahan) AS KD_KELURAHAN,
                               TRIM(:vlc_kd_znt) AS KD_ZNT,
                               TRIM(:vlc_tahun) AS THN,
                               COALESCE(CAST(ROUND(:vlc_luas_bumi) AS INTEGER), 0) AS LUAS) P) V)
 WHERE KD_PROPINSI  = TRIM(:vlc_kd_propinsi)
   AND KD_DATI2     = TRIM(:vlc_kd_dati2)
   AND KD_KECAMATAN = TRIM(:vlc_kd_kecamatan)
   AND KD_KELURAHAN = TRIM(:vlc_kd_kelurahan)
   AND KD_BLOK      = TRIM(:vlc_kd_blok)
   AND NO_URUT      = TRIM(:vlc_no_urut)
   AND KD_JNS_OP    = TRIM(:vlc_kd_jns_op)
   AND NO_BUMI      = CAST(ROUND(:vlc_no_bumi) AS INTEGER)
   AND CAST(ROUND(:vln_flag_update) AS INTEGER) = 1;

-- @PENILAIAN_BNG.select
SELECT CAST(CASE WHEN V.NILAI > CAST(V.NILAI AS INTEGER)
                 THEN CAST(V.NILAI AS INTEGER) + 1
                 ELSE CAST(V.NILAI AS INTEGER) END AS REAL) AS vln_nilai_bng
  FROM (SELECT ROUND(P.LUAS * COALESCE((SELECT D.NILAI_DBKB_JPB
                                          FROM PBB.DBKB_JPB D
                                         WHERE D.KD_PROPINSI     = P.KD_PROPINSI
                                           AND D.KD_DATI2        = P.KD_DATI2
                                           AND D.KD_JPB          = P.KD_JPB
                                           AND D.THN_DBKB_JPB   <= P.THN
                                           AND D.LANTAI_MIN_JPB <= P.LANTAI
                                           AND D.LANTAI_MAX_JPB >= P.LANTAI
                                           AND D.LUAS_MIN_JPB   <= P.LUAS
                                           AND D.LUAS_MAX_JPB   >= P.LUAS
                                         ORDER BY D.THN_DBKB_JPB DESC, D.LANTAI_MIN_JPB DESC, D.LUAS_MIN_JPB DESC
                                         LIMIT 1), 0), 3) AS NILAI
          FROM (SELECT TRIM(:vlc_kd_propinsi) AS KD_PROPINSI,
                       TRIM(:vlc_kd_dati2) AS KD_DATI2,
                       TRIM(:vlc_kd_jpb) AS KD_JPB,
                       TRIM(:vlc_tahun_pajak) AS THN,
                       COALESCE(CAST(ROUND(:vlc_luas_bng) AS INTEGER), 0) AS LUAS,
                       CASE WHEN COALESCE(CAST(ROUND(:vlc_jml_lantai_bng) AS INTEGER), 0) < 1
                            THEN 1
                            ELSE CAST(ROUND(:vlc_jml_lantai_bng) AS INTEGER) END AS LANTAI) P) V;

-- @PENILAIAN_BNG.update
UPDATE PBB.DAT_OP_BANGUNAN
   SET NILAI_SISTEM_BNG =
       (SELECT CASE WHEN V.NILAI > CAST(V.NILAI AS INTEGER)
                    THEN CAST(V.NILAI AS INTEGER) + 1
                    ELSE CAST(V.NILAI AS INTEGER) END
          FROM (SELECT ROUND(P.LUAS * COALESCE((SELECT D.NILAI_DBKB_JPB
                                                  FROM PBB.DBKB_JPB D
                                                 WHERE D.KD_PROPINSI     = P.KD_PROPINSI
                                                   AND D.KD_DATI2        = P.KD_DATI2
                                                   AND D.KD_JPB          = P.KD_JPB
                                                   AND D.THN_DBKB_JPB   <= P.THN
                                                   AND D.LANTAI_MIN_JPB <= P.LANTAI
                                                   AND D.LANTAI_MAX_JPB >= P.LANTAI
                                                   AND D.LUAS_MIN_JPB   <= P.LUAS
                                                   AND D.LUAS_MAX_JPB   >= P.LUAS
                                                 ORDER BY D.THN_DBKB_JPB DESC, D.LANTAI_MIN_JPB DESC, D.LUAS_MIN_JPB DESC
                                                 LIMIT 1), 0), 3) AS NILAI
                  FROM (SELECT TRIM(:vlc_kd_propinsi) AS KD_PROPINSI,
                               TRIM(:vlc_kd_dati2) AS KD_DATI2,
                               TRIM(:vlc_kd_jpb) AS KD_JPB,
                               TRIM(:vlc_tahun_pajak) AS THN,
                               COALESCE(CAST(ROUND(:vlc_luas_bng) AS INTEGER), 0) AS LUAS,
                               CASE WHEN COALESCE(CAST(ROUND(:vlc_jml_lantai_bng) AS INTEGER), 0) < 1
                                    THEN 1
                                    ELSE CAST(ROUND(:vlc_jml_lantai_bng) AS INTEGER) END AS LANTAI) P) V)
 WHERE KD_PROPINSI  = TRIM(:vlc_kd_propinsi)
   AND KD_DATI2     = TRIM(:vlc_kd_dati2)
   AND KD_KECAMATAN = TRIM(:vlc_kd_kecamatan)
   AND KD_KELURAHAN = TRIM(:vlc_kd_kelurahan)
   AND KD_BLOK      = TRIM(:vlc_kd_blok)
   AND NO_URUT      = TRIM(:vlc_no_urut)
   AND KD_JNS_OP    = TRIM(:vlc_kd_jns_op)
   AND NO_BNG       = CAST(ROUND(:vlc_no_bng) AS INTEGER)
   AND CAST(ROUND(:vln_flag_update) AS INTEGER) = 1;
