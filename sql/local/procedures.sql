-- Stored procedures and the date view of the office's local Firebird
-- databases. Run after tables.sql; every object here is CREATE OR ALTER, so
-- the script can be run again on an existing database to bring the bodies
-- up to date without touching data.
--
-- ADD_SPPT_LSPOP_X         stage one survey line in SPPT_LSPOP (TRANSFER)
-- ADD_SPPT_LSPOP_2_UPDATE  record one object/subject correction (TRANSFER)
-- ADD_SPPT_2020_V2         store the local copy of one tax bill (BASDAT)
-- TANGGALNOW               the server's current date and time (DEREVIV)
--
-- The program splits this script line by line at the terminator set by
-- SET TERM, so comments between statements stay on "--" lines. The bodies
-- refer to their parameters as :NAME; a client must send each statement as
-- it stands, without treating those names as placeholders to bind.

SET TERM ^ ;

-- Read once at start-up as the program's "today"; a view, so it always
-- follows the database server's clock.
CREATE OR ALTER VIEW TANGGALNOW (TANGGAL) AS
    SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE
^

-- One staged row per call, replacing the row of the same object, year and
-- building that still waits for the transfer (FUPD and FTTP '0'): a sheet
-- imported again, by mistake or after a stopped run, leaves one row per
-- building, so the transfer never counts a building twice. Rows already
-- transferred stay as they are. The caller supplies the row's data; the
-- procedure adds what belongs to staging itself: the display NOP in SNOP,
-- the staging date and time, the fresh flags FTTP/FUPD/FVER '0', the
-- subject's identity number and name for the transfer (KNIK, KNAMA_LGKP)
-- and empty building-use details. Numbers arrive as NUMERIC(18,2) and are
-- stored into the integer columns rounded.
CREATE OR ALTER PROCEDURE ADD_SPPT_LSPOP_X (
    PJNS_FORM              VARCHAR(2),
    PJNS_TRANSAKSI_OP      VARCHAR(1),
    PBUNDEL_URUT           VARCHAR(8),
    PTHN_PAJAK_SPPT        VARCHAR(4),
    PKD_PROPINSI           VARCHAR(2),
    PKD_DATI2              VARCHAR(2),
    PKD_KECAMATAN          VARCHAR(3),
    PKD_KELURAHAN          VARCHAR(3),
    PKD_BLOK               VARCHAR(3),
    PNO_URUT               VARCHAR(4),
    PKD_JNS_OP             VARCHAR(1),
    PKD_KECAMATAN_A        VARCHAR(3),
    PKD_KELURAHAN_A        VARCHAR(3),
    PKD_BLOK_A             VARCHAR(3),
    PNO_URUT_A             VARCHAR(4),
    PKD_JNS_OP_A           VARCHAR(1),
    PKD_KECAMATAN_B        VARCHAR(3),
    PKD_KELURAHAN_B        VARCHAR(3),
    PKD_BLOK_B             VARCHAR(3),
    PNO_URUT_B             VARCHAR(4),
    PKD_JNS_OP_B           VARCHAR(1),
    PSUBJEK_PAJAK_ID       VARCHAR(30),
    PNO_FORMULIR_SPOP      VARCHAR(20),
    PTH_FORMULIR_SPOP      VARCHAR(4),
    PBD_FORMULIR_SPOP      VARCHAR(4),
    PUR_FORMULIR_SPOP      VARCHAR(10),
    PNIK                   VARCHAR(20),
    PSTATUS_PEKERJAAN_WP   VARCHAR(1),
    PNPWPD                 VARCHAR(25),
    PJALAN_WP              VARCHAR(30),
    PRW_WP                 VARCHAR(3),
    PRT_WP                 VARCHAR(3),
    PKOTA_WP               VARCHAR(30),
    PNM_WP                 VARCHAR(30),
    PTELP_WP               VARCHAR(20),
    PBLOK_KAV_NO_WP        VARCHAR(15),
    PKELURAHAN_WP          VARCHAR(30),
    PKD_POS_WP             VARCHAR(5),
    PNO_PERSIL             VARCHAR(5),
    PBLOK_KAV_NO_OP        VARCHAR(15),
    PJALAN_OP              VARCHAR(30),
    PRW_OP                 VARCHAR(3),
    PRT_OP                 VARCHAR(3),
    PKD_STATUS_CABANG      NUMERIC(18,2),
    PKD_STATUS_WP          VARCHAR(1),
    PJNS_BUMI              VARCHAR(1),
    PTOTAL_LUAS_BUMI       NUMERIC(18,2),
    PZNT                   VARCHAR(2),
    PJNS_TNH               VARCHAR(2),
    PKD_KLS_TANAH          VARCHAR(3),
    PNJOP_BUMI             NUMERIC(18,2),
    PTGL_PENDATAAN_OP      TIMESTAMP,
    PNIP_PENDATA           VARCHAR(18),
    PTGL_PEMERIKSAAN_OP    TIMESTAMP,
    PNIP_PEMERIKSA_OP      VARCHAR(18),
    PTGL_PEREKAMAN_OP      TIMESTAMP,
    PNIP_PEREKAM_OP        VARCHAR(18),
    PBNG_KE                VARCHAR(2),
    PKD_JPB                VARCHAR(2),
    PLUAS_BNG              NUMERIC(18,2),
    PJML_LANTAI_BNG        NUMERIC(18,2),
    PTHN_DIBANGUN_BNG      VARCHAR(4),
    PTHN_RENOVASI_BNG      VARCHAR(4),
    PKONDISI_BNG           VARCHAR(1),
    PJNS_KONSTRUKSI_BNG    VARCHAR(1),
    PJNS_ATAP_BNG          VARCHAR(1),
    PKD_DINDING            VARCHAR(1),
    PKD_LANTAI             VARCHAR(1),
    PKD_LANGIT_LANGIT      VARCHAR(1),
    PLISTRIK               NUMERIC(18,2),
    PAC_SPLIT              NUMERIC(18,2),
    PAC_WINDOW             NUMERIC(18,2),
    PAC_CENTRAL            VARCHAR(1),
    PLS_KOLAM              NUMERIC(18,2),
    PFS_KOLAM              VARCHAR(2),
    PLS_KRS_RNG            NUMERIC(18,2),
    PLS_KRS_SDG            NUMERIC(18,2),
    PLS_KRS_BRT            NUMERIC(18,2),
    PLS_KRS_TTP            NUMERIC(18,2),
    PLS_TNS_BTN_LMP        NUMERIC(18,2),
    PLS_TNS_ASP_LMP        NUMERIC(18,2),
    PLS_TNS_TNH_LMP        NUMERIC(18,2),
    PLS_TNS_BTN_NON        NUMERIC(18,2),
    PLS_TNS_ASP_NON        NUMERIC(18,2),
    PLS_TNS_TNH_NON        NUMERIC(18,2),
    PLIFT_PNP              NUMERIC(18,2),
    PLIFT_KPS              NUMERIC(18,2),
    PLIFT_BRG              NUMERIC(18,2),
    PTGG_80                NUMERIC(18,2),
    PTGG_70                NUMERIC(18,2),
    PPAGAR                 NUMERIC(18,2),
    PBHN_PGR               VARCHAR(2),
    PFS_HDR                VARCHAR(2),
    PFS_SPR                VARCHAR(2),
    PFS_FIRE               VARCHAR(2),
    PPABX                  NUMERIC(18,2),
    PSUMUR                 NUMERIC(18,2),
    PTOTAL_LUAS_BNG        NUMERIC(18,2),
    PKD_KLS_BNG            VARCHAR(3),
    PNJOP_BNG              NUMERIC(18,2),
    PNJOP                  NUMERIC(18,2),
    PNILAI_SISTEM_BNG      NUMERIC(18,2),
    PJNS_TRANSAKSI_BNG     VARCHAR(1),
    PSTATUS_PETA_OP        NUMERIC(18,2),
    PNJOPTKP               NUMERIC(18,2),
    PNO_BNG                NUMERIC(18,2),
    PNO_REG                VARCHAR(35),
    PKD_MAC                VARCHAR(15),
    PNIP_INPUT             VARCHAR(18),
    PIDUSER                VARCHAR(10),
    PSUBJEK_PAJAK_ID_A     VARCHAR(30),
    PTHN_PAJAK_SPPT_A      VARCHAR(4),
    PNM_WP_SPPT_A          VARCHAR(30),
    PZNT_A                 VARCHAR(3),
    PKD_KLS_TANAH_A        VARCHAR(3),
    PLUAS_BUMI_SPPT_A      NUMERIC(18,2),
    PKD_KLS_BNG_A          VARCHAR(3),
    PLUAS_BNG_SPPT_A       NUMERIC(18,2),
    PNJOP_BUMI_SPPT_A      NUMERIC(18,2),
    PNJOP_BNG_SPPT_A       NUMERIC(18,2),
    PSUBJEK_PAJAK_ID_B     VARCHAR(30),
    PTHN_PAJAK_SPPT_B      VARCHAR(4),
    PNM_WP_SPPT_B          VARCHAR(30),
    PZNT_B                 VARCHAR(3),
    PKD_KLS_TANAH_B        VARCHAR(3),
    PLUAS_BUMI_SPPT_B      NUMERIC(18,2),
    PKD_KLS_BNG_B          VARCHAR(3),
    PLUAS_BNG_SPPT_B       NUMERIC(18,2),
    PNJOP_BUMI_SPPT_B      NUMERIC(18,2),
    PNJOP_BNG_SPPT_B       NUMERIC(18,2)
)
AS
    DECLARE VARIABLE SNOP VARCHAR(35);
    DECLARE VARIABLE NO_FORMULIR VARCHAR(20);
    DECLARE VARIABLE NO_URUT_PELAYANAN VARCHAR(10);
BEGIN
    SNOP = TRIM(:PKD_KECAMATAN) || '.' || TRIM(:PKD_KELURAHAN) || '.' ||
           TRIM(:PKD_BLOK) || '.' || TRIM(:PNO_URUT) || '.' || TRIM(:PKD_JNS_OP);

    /* Sheets that carry the form serial with four digits (the building
       sheets use cell D whole) would not fit the three-digit serial of the
       form number: keep its last three digits, as the object import does. */
    NO_URUT_PELAYANAN = TRIM(:PUR_FORMULIR_SPOP);
    IF (NO_URUT_PELAYANAN SIMILAR TO '[0-9]{4}') THEN
        NO_URUT_PELAYANAN = RIGHT(NO_URUT_PELAYANAN, 3);
    NO_FORMULIR = TRIM(:PNO_FORMULIR_SPOP);
    IF (NO_FORMULIR SIMILAR TO '[0-9]{12}') THEN
        NO_FORMULIR = LEFT(NO_FORMULIR, 8) || RIGHT(NO_FORMULIR, 3);

    DELETE FROM SPPT_LSPOP
     WHERE KD_KECAMATAN = :PKD_KECAMATAN AND KD_KELURAHAN = :PKD_KELURAHAN
       AND KD_BLOK = :PKD_BLOK AND NO_URUT = :PNO_URUT
       AND KD_JNS_OP = :PKD_JNS_OP AND THN_PAJAK_SPPT = :PTHN_PAJAK_SPPT
       AND KD_PROPINSI = :PKD_PROPINSI AND KD_DATI2 = :PKD_DATI2
       AND NO_BNG = :PNO_BNG AND FUPD = '0' AND FTTP = '0';

    INSERT INTO SPPT_LSPOP (
        JNS_FORM, JNS_TRANSAKSI_OP, BUNDEL_URUT, THN_PAJAK_SPPT, KD_PROPINSI,
        KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP,
        KD_KECAMATAN_A, KD_KELURAHAN_A, KD_BLOK_A, NO_URUT_A, KD_JNS_OP_A,
        KD_KECAMATAN_B, KD_KELURAHAN_B, KD_BLOK_B, NO_URUT_B, KD_JNS_OP_B,
        SUBJEK_PAJAK_ID, NO_FORMULIR_SPOP, NIK, STATUS_PEKERJAAN_WP, NPWPD,
        JALAN_WP, RW_WP, RT_WP, KOTA_WP, NM_WP, TELP_WP, BLOK_KAV_NO_WP,
        KELURAHAN_WP, KD_POS_WP, NO_PERSIL, BLOK_KAV_NO_OP, JALAN_OP, RW_OP,
        RT_OP, KD_STATUS_CABANG, KD_STATUS_WP, JNS_BUMI, TOTAL_LUAS_BUMI, ZNT,
        JNS_TNH, KD_KLS_TANAH, NJOP_BUMI, TGL_PENDATAAN_OP,
        TGL_PEMERIKSAAN_OP, TGL_PEREKAMAN_OP, NIP_PENDATA, NIP_PEMERIKSA_OP,
        NIP_PEREKAM_OP, BNG_KE, KD_JPB, LUAS_BNG, JML_LANTAI_BNG,
        THN_DIBANGUN_BNG, THN_RENOVASI_BNG, KONDISI_BNG, JNS_KONSTRUKSI_BNG,
        JNS_ATAP_BNG, KD_DINDING, KD_LANTAI, KD_LANGIT_LANGIT, LISTRIK,
        AC_SPLIT, AC_WINDOW, AC_CENTRAL, LS_KOLAM, FS_KOLAM, LS_KRS_RNG,
        LS_KRS_SDG, LS_KRS_BRT, LS_KRS_TTP, LS_TNS_BTN_LMP, LS_TNS_ASP_LMP,
        LS_TNS_TNH_LMP, LS_TNS_BTN_NON, LS_TNS_ASP_NON, LS_TNS_TNH_NON,
        LIFT_PNP, LIFT_KPS, LIFT_BRG, TGG_80, TGG_70, PAGAR, BHN_PGR, FS_HDR,
        FS_SPR, FS_FIRE, PABX, SUMUR, TOTAL_LUAS_BNG, KD_KLS_BNG, NJOP_BNG,
        NJOP, NILAI_SISTEM_BNG, JNS_TRANSAKSI_BNG, STATUS_PETA_OP, NJOPTKP,
        SNOP, WAKTU, TANGGAL, NO_BNG, NO_REG, KD_MAC, NIP_INPUT, IDUSER, F1,
        F2, F3, F4, F5, FX, THN_PELAYANAN, BUNDEL_PELAYANAN,
        NO_URUT_PELAYANAN, SUBJEK_PAJAK_ID_A, THN_PAJAK_SPPT_A, NM_WP_SPPT_A,
        ZNT_A, KD_KLS_TANAH_A, LUAS_BUMI_SPPT_A, KD_KLS_BNG_A,
        LUAS_BNG_SPPT_A, NJOP_BUMI_SPPT_A, NJOP_BNG_SPPT_A, SUBJEK_PAJAK_ID_B,
        THN_PAJAK_SPPT_B, NM_WP_SPPT_B, ZNT_B, KD_KLS_TANAH_B,
        LUAS_BUMI_SPPT_B, KD_KLS_BNG_B, LUAS_BNG_SPPT_B, NJOP_BUMI_SPPT_B,
        NJOP_BNG_SPPT_B, FTTP, FUPD, S_JPB1, S_JPB2, S_JPB3, S_JPB4, S_JPB5,
        R_JPB1, R_JPB2, R_JPB3, R_JPB4, R_JPB5, FVER, KNIK, KNAMA_LGKP
    ) VALUES (
        :PJNS_FORM, :PJNS_TRANSAKSI_OP, :PBUNDEL_URUT, :PTHN_PAJAK_SPPT,
        :PKD_PROPINSI, :PKD_DATI2, :PKD_KECAMATAN, :PKD_KELURAHAN, :PKD_BLOK,
        :PNO_URUT, :PKD_JNS_OP, :PKD_KECAMATAN_A, :PKD_KELURAHAN_A,
        :PKD_BLOK_A, :PNO_URUT_A, :PKD_JNS_OP_A, :PKD_KECAMATAN_B,
        :PKD_KELURAHAN_B, :PKD_BLOK_B, :PNO_URUT_B, :PKD_JNS_OP_B,
        :PSUBJEK_PAJAK_ID, :NO_FORMULIR, :PNIK, :PSTATUS_PEKERJAAN_WP,
        :PNPWPD, :PJALAN_WP, :PRW_WP, :PRT_WP, :PKOTA_WP, :PNM_WP, :PTELP_WP,
        :PBLOK_KAV_NO_WP, :PKELURAHAN_WP, :PKD_POS_WP, :PNO_PERSIL,
        :PBLOK_KAV_NO_OP, :PJALAN_OP, :PRW_OP, :PRT_OP, :PKD_STATUS_CABANG,
        :PKD_STATUS_WP, :PJNS_BUMI, :PTOTAL_LUAS_BUMI, :PZNT, :PJNS_TNH,
        :PKD_KLS_TANAH, :PNJOP_BUMI, :PTGL_PENDATAAN_OP, :PTGL_PEMERIKSAAN_OP,
        :PTGL_PEREKAMAN_OP, :PNIP_PENDATA, :PNIP_PEMERIKSA_OP,
        :PNIP_PEREKAM_OP, :PBNG_KE, :PKD_JPB, :PLUAS_BNG, :PJML_LANTAI_BNG,
        :PTHN_DIBANGUN_BNG, :PTHN_RENOVASI_BNG, :PKONDISI_BNG,
        :PJNS_KONSTRUKSI_BNG, :PJNS_ATAP_BNG, :PKD_DINDING, :PKD_LANTAI,
        :PKD_LANGIT_LANGIT, :PLISTRIK, :PAC_SPLIT, :PAC_WINDOW, :PAC_CENTRAL,
        :PLS_KOLAM, :PFS_KOLAM, :PLS_KRS_RNG, :PLS_KRS_SDG, :PLS_KRS_BRT,
        :PLS_KRS_TTP, :PLS_TNS_BTN_LMP, :PLS_TNS_ASP_LMP, :PLS_TNS_TNH_LMP,
        :PLS_TNS_BTN_NON, :PLS_TNS_ASP_NON, :PLS_TNS_TNH_NON, :PLIFT_PNP,
        :PLIFT_KPS, :PLIFT_BRG, :PTGG_80, :PTGG_70, :PPAGAR, :PBHN_PGR,
        :PFS_HDR, :PFS_SPR, :PFS_FIRE, :PPABX, :PSUMUR, :PTOTAL_LUAS_BNG,
        :PKD_KLS_BNG, :PNJOP_BNG, :PNJOP, :PNILAI_SISTEM_BNG,
        :PJNS_TRANSAKSI_BNG, :PSTATUS_PETA_OP, :PNJOPTKP, :SNOP,
        CURRENT_TIMESTAMP, CURRENT_DATE, :PNO_BNG, :PNO_REG, :PKD_MAC,
        :PNIP_INPUT, :PIDUSER, '-', '-', '-', '-', '-', '-',
        :PTH_FORMULIR_SPOP, :PBD_FORMULIR_SPOP, :NO_URUT_PELAYANAN,
        :PSUBJEK_PAJAK_ID_A, :PTHN_PAJAK_SPPT_A, :PNM_WP_SPPT_A, :PZNT_A,
        :PKD_KLS_TANAH_A, :PLUAS_BUMI_SPPT_A, :PKD_KLS_BNG_A,
        :PLUAS_BNG_SPPT_A, :PNJOP_BUMI_SPPT_A, :PNJOP_BNG_SPPT_A,
        :PSUBJEK_PAJAK_ID_B, :PTHN_PAJAK_SPPT_B, :PNM_WP_SPPT_B, :PZNT_B,
        :PKD_KLS_TANAH_B, :PLUAS_BUMI_SPPT_B, :PKD_KLS_BNG_B,
        :PLUAS_BNG_SPPT_B, :PNJOP_BUMI_SPPT_B, :PNJOP_BNG_SPPT_B, '0', '0',
        '-', '-', '-', '-', '-', 0, 0, 0, 0, 0, '0', :PNIK, :PNM_WP
    );
END
^

-- One journal row per corrected workbook line; the corrections themselves
-- are applied to the master and national tables by the program.
CREATE OR ALTER PROCEDURE ADD_SPPT_LSPOP_2_UPDATE (
    PBUNDEL_URUT           VARCHAR(12),
    PTHN_PAJAK_SPPT        VARCHAR(4),
    PKD_PROPINSI           VARCHAR(2),
    PKD_DATI2              VARCHAR(2),
    PKD_KECAMATAN          VARCHAR(3),
    PKD_KELURAHAN          VARCHAR(3),
    PKD_BLOK               VARCHAR(3),
    PNO_URUT               VARCHAR(4),
    PKD_JNS_OP             VARCHAR(1),
    PSUBJEK_PAJAK_ID       VARCHAR(30),
    PNO_FORMULIR_SPOP      VARCHAR(15),
    PTH_FORMULIR_SPOP      VARCHAR(4),
    PBD_FORMULIR_SPOP      VARCHAR(4),
    PUR_FORMULIR_SPOP      VARCHAR(4),
    PST_WP                 VARCHAR(2),
    PSTATUS_PEKERJAAN_WP   VARCHAR(2),
    PNM_WP                 VARCHAR(60),
    PJALAN_WP              VARCHAR(60),
    PRW_WP                 VARCHAR(3),
    PRT_WP                 VARCHAR(3),
    PKELURAHAN_WP          VARCHAR(60),
    PKOTA_WP               VARCHAR(60),
    PJALAN_OP              VARCHAR(60),
    PRW_OP                 VARCHAR(3),
    PRT_OP                 VARCHAR(3),
    PTOTAL_LUAS_BUMI       NUMERIC(18,2),
    PJNS_TNH               VARCHAR(2),
    PJML_BNG               NUMERIC(18,2),
    PNIP_INPUT             VARCHAR(18),
    PIDUSER                VARCHAR(10)
)
AS
BEGIN
    INSERT INTO SPPT_LSPOP_UPDATE (
        BUNDEL_URUT, THN_PAJAK_SPPT, KD_PROPINSI, KD_DATI2, KD_KECAMATAN,
        KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, SUBJEK_PAJAK_ID,
        NO_FORMULIR_SPOP, THN_PELAYANAN, BUNDEL_PELAYANAN, NO_URUT_PELAYANAN,
        ST_WP, STATUS_PEKERJAAN_WP, NM_WP, JALAN_WP, RW_WP, RT_WP,
        KELURAHAN_WP, KOTA_WP, JALAN_OP, RW_OP, RT_OP, TOTAL_LUAS_BUMI,
        JNS_TNH, JML_BNG, NIP_INPUT, IDUSER, TANGGAL, WAKTU
    ) VALUES (
        :PBUNDEL_URUT, :PTHN_PAJAK_SPPT, :PKD_PROPINSI, :PKD_DATI2, :PKD_KECAMATAN,
        :PKD_KELURAHAN, :PKD_BLOK, :PNO_URUT, :PKD_JNS_OP, :PSUBJEK_PAJAK_ID,
        :PNO_FORMULIR_SPOP, :PTH_FORMULIR_SPOP, :PBD_FORMULIR_SPOP, :PUR_FORMULIR_SPOP,
        :PST_WP, :PSTATUS_PEKERJAAN_WP, :PNM_WP, :PJALAN_WP, :PRW_WP, :PRT_WP,
        :PKELURAHAN_WP, :PKOTA_WP, :PJALAN_OP, :PRW_OP, :PRT_OP, :PTOTAL_LUAS_BUMI,
        :PJNS_TNH, :PJML_BNG, :PNIP_INPUT, :PIDUSER, CURRENT_DATE, CURRENT_TIMESTAMP
    );
END
^

-- Makes the local bill of one NOP and year equal to the national bill the
-- caller read back: a new row, or every column of the existing one
-- replaced. Empty texts are stored as given; SIKLUS_SPPT arrives as text.
-- KNOP is not passed and is rebuilt from the NOP in the national form
-- KEC.KEL.BLOK-URUT.JNS; PST07 is the copy's own mark, kept in F1.
CREATE OR ALTER PROCEDURE ADD_SPPT_2020_V2 (
    PA1    VARCHAR(2),
    PA2    VARCHAR(2),
    PA3    VARCHAR(3),
    PA4    VARCHAR(3),
    PA5    VARCHAR(3),
    PA6    VARCHAR(4),
    PA7    VARCHAR(1),
    PA8    VARCHAR(4),
    PA9    VARCHAR(10),
    PA10   VARCHAR(3),
    PA11   VARCHAR(3),
    PA12   VARCHAR(5),
    PWP01  VARCHAR(50),
    PWP02  VARCHAR(50),
    PWP03  VARCHAR(15),
    PWP04  VARCHAR(3),
    PWP05  VARCHAR(3),
    PWP06  VARCHAR(35),
    PWP07  VARCHAR(35),
    PWP08  VARCHAR(5),
    PWP09  VARCHAR(25),
    PTB01  VARCHAR(5),
    PTB02  VARCHAR(5),
    PTB03  VARCHAR(4),
    PTB04  VARCHAR(5),
    PTB05  VARCHAR(4),
    PTB06  DATE,
    PBY01  DOUBLE PRECISION,
    PBY02  DOUBLE PRECISION,
    PBY03  DOUBLE PRECISION,
    PBY04  DOUBLE PRECISION,
    PBY05  DOUBLE PRECISION,
    PBY06  DOUBLE PRECISION,
    PBY07  DOUBLE PRECISION,
    PBY08  DOUBLE PRECISION,
    PBY09  DOUBLE PRECISION,
    PST01  VARCHAR(1),
    PST02  VARCHAR(1),
    PST03  VARCHAR(1),
    PST04  TIMESTAMP,
    PST05  TIMESTAMP,
    PST06  VARCHAR(18),
    PST07  VARCHAR(2),
    PST08  VARCHAR(30),
    PST09  VARCHAR(11),
    PX01   DOUBLE PRECISION,
    PX02   DOUBLE PRECISION,
    PX03   DOUBLE PRECISION,
    PX04   DOUBLE PRECISION,
    PX05   VARCHAR(100)
)
AS
BEGIN
    UPDATE OR INSERT INTO SPPT (
        KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT,
        KD_JNS_OP, THN_PAJAK_SPPT, SIKLUS_SPPT, KD_KANWIL, KD_KANTOR, KD_TP,
        NM_WP_SPPT, JLN_WP_SPPT, BLOK_KAV_NO_WP_SPPT, RW_WP_SPPT, RT_WP_SPPT,
        KELURAHAN_WP_SPPT, KOTA_WP_SPPT, KD_POS_WP_SPPT, NPWP_SPPT,
        NO_PERSIL_SPPT, KD_KLS_TANAH, THN_AWAL_KLS_TANAH, KD_KLS_BNG,
        THN_AWAL_KLS_BNG, TGL_JATUH_TEMPO_SPPT,
        LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT, NJOP_BNG_SPPT, NJOP_SPPT,
        NJOPTKP_SPPT, PBB_TERHUTANG_SPPT, FAKTOR_PENGURANG_SPPT,
        PBB_YG_HARUS_DIBAYAR_SPPT,
        STATUS_PEMBAYARAN_SPPT, STATUS_TAGIHAN_SPPT, STATUS_CETAK_SPPT,
        TGL_TERBIT_SPPT, TGL_CETAK_SPPT, NIP_PENCETAK_SPPT, F1, NIK, KNOP,
        NO_FORMULIR_SPOP, STX, STX_RP, STX_FINAL, SELISIH_STX, QR2CODE
    ) VALUES (
        :PA1, :PA2, :PA3, :PA4, :PA5, :PA6,
        :PA7, :PA8, CAST(NULLIF(TRIM(:PA9), '') AS SMALLINT), :PA10, :PA11, :PA12,
        :PWP01, :PWP02, :PWP03, :PWP04, :PWP05,
        :PWP06, :PWP07, :PWP08, :PWP09,
        :PTB01, :PTB02, :PTB03, :PTB04,
        :PTB05, :PTB06,
        :PBY01, :PBY02, :PBY03, :PBY04, :PBY05,
        :PBY06, :PBY07, :PBY08,
        :PBY09,
        :PST01, :PST02, :PST03,
        :PST04, :PST05, :PST06, :PST07, :PST08,
        TRIM(:PA3) || '.' || TRIM(:PA4) || '.' || TRIM(:PA5) || '-' ||
            TRIM(:PA6) || '.' || TRIM(:PA7),
        :PST09, :PX01, :PX02, :PX03, :PX04, :PX05
    )
    MATCHING (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK,
              NO_URUT, KD_JNS_OP, THN_PAJAK_SPPT);
END
^

SET TERM ; ^
