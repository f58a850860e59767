-- Tables of the office's local Firebird databases.
--
-- With the default settings BASDAT, TRANSFER and DEREVIV name one database
-- file, so this one script creates everything; each table below is reached
-- by the program only through the connection named here.
--
-- Run it after CREATE DATABASE (character set UTF8), then procedures.sql.
-- Every statement is a single CREATE TABLE or CREATE INDEX, so an existing
-- database can be completed by running only the statements whose object is
-- missing; nothing here drops or changes data.
--
-- TRANSFER  SPPT_LSPOP        staged survey rows: NOP, subject, land,
--                             building, snapshots A and B, flags FTTP/FUPD/
--                             FVER, KNIK, KNAMA_LGKP (rows come from
--                             ADD_SPPT_LSPOP_X; the transfer run and the
--                             processed check also update it through BASDAT)
--           SPPT_LSPOP_UPDATE one row per ADD_SPPT_LSPOP_2_UPDATE call: NOP,
--                             year, form number, subject and object data,
--                             TANGGAL, WAKTU
-- BASDAT    DAT_SUBJEK_PAJAK  SUBJEK_PAJAK_ID, name, address, NPWP,
--                             STATUS_PEKERJAAN_WP, KNIK, KNAMA_LGKP
--           DAT_OBJEK_PAJAK   NOP, SUBJEK_PAJAK_ID, form number, object
--                             address, areas, NJOP, status, clerks, dates
--           DAT_OP_BUMI       NOP + NO_BUMI, KD_ZNT, LUAS_BUMI, JNS_BUMI,
--                             NILAI_SISTEM_BUMI, SUBJEK_PAJAK_ID
--           DAT_OP_BANGUNAN   NOP + NO_BNG, BNG_KE, building data, value,
--                             clerks and dates
--           SPPT              local copy of the tax bills, NOP + year
--                             (written by ADD_SPPT_2020_V2)
--           SPPT_BACKUP       bills saved before the allowance is withdrawn:
--                             22 bill columns, NOP without office codes +
--                             year, mark F1
--           REF_JNS_PELAYANAN KD_JNS_PELAYANAN, F1, NM_JENIS_PELAYANAN,
--                             NO_SP_KTR(_1), NO_SP_LAP(_1), NO_LHP(_1),
--                             NO_SK(_1)
--           PST_BIDANG        KODE, NAMA
--           REF_KECAMATAN     KD_KECAMATAN, NM_KECAMATAN
--           REF_KELURAHAN     KEC_KEL, KD_KECAMATAN, KD_KELURAHAN,
--                             NM_KELURAHAN
--           STIMULUS          NMIN, NMAX, PROSEN
--           REF_BUKU          KD_BUKU, NILAI_MIN_BUKU, NILAI_MAX_BUKU
--           PBB_NPWPD         SUBJEK_PAJAK_ID, NPWPD
--           ISIAN_SPPT        display and comparison rows, 107 columns
-- DEREVIV   TANGGALNOW        TANGGAL, the server's current date and time
--                             (a view, created by procedures.sql)
--           ASPASS            FNIP, FNAMA, FNM (the user list)
--           NPWPD             NIK, NPWPD
--           ISIAN_SPPT_CETAK  print rows: AKUN ... PBB_HTG for the first
--                             bill, AKUNX ... PBB_HTGX (STX_X) for the second
--           ISIAN_SPPT_CETAK_SINGLE
--                             selection rows: one bill's columns, NOP, year,
--                             NIK, STX, STX_RP, STX_FINAL, QR2CODE, PBB_BAKU
--           ISIAN_MASTER      NOP workbook rows: KOMP, NOMER, C00..C21,
--                             N00..N20, WAKTU
--
-- The ISIAN_* tables only give the program the layout of its in-memory
-- lists; it never stores rows in them.
--
-- Comments stay on "--" lines between statements, and every statement ends
-- with ";" at the end of a line: the program splits the script line by
-- line and recognises each CREATE by its first words.

-- ---------------------------------------------------------------- TRANSFER

-- One staged survey line: a land row (BNG_KE '0') or a building row that
-- also carries the object's land and subject data. Rows come only from
-- ADD_SPPT_LSPOP_X, which fills every column except FDATA. The flags are
-- two-character texts that the program compares as numbers (FTTP=0).
CREATE TABLE SPPT_LSPOP (
    JNS_FORM             CHAR(2)       NOT NULL,
    JNS_TRANSAKSI_OP     CHAR(1)       NOT NULL,
    BUNDEL_URUT          CHAR(8)       NOT NULL,
    THN_PAJAK_SPPT       CHAR(4)       NOT NULL,
    KD_PROPINSI          CHAR(2)       NOT NULL,
    KD_DATI2             CHAR(2)       NOT NULL,
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    KD_KELURAHAN         CHAR(3)       NOT NULL,
    KD_BLOK              CHAR(3)       NOT NULL,
    NO_URUT              VARCHAR(4)    NOT NULL,
    KD_JNS_OP            VARCHAR(1)    NOT NULL,
    KD_KECAMATAN_A       CHAR(3)       NOT NULL,
    KD_KELURAHAN_A       CHAR(3)       NOT NULL,
    KD_BLOK_A            CHAR(3)       NOT NULL,
    NO_URUT_A            VARCHAR(4)    NOT NULL,
    KD_JNS_OP_A          VARCHAR(1)    NOT NULL,
    KD_KECAMATAN_B       CHAR(3)       NOT NULL,
    KD_KELURAHAN_B       CHAR(3)       NOT NULL,
    KD_BLOK_B            CHAR(3)       NOT NULL,
    NO_URUT_B            VARCHAR(4)    NOT NULL,
    KD_JNS_OP_B          VARCHAR(1)    NOT NULL,
    SUBJEK_PAJAK_ID      CHAR(30)      NOT NULL,
    NO_FORMULIR_SPOP     CHAR(11)      NOT NULL,
    NIK                  CHAR(20)      NOT NULL,
    STATUS_PEKERJAAN_WP  CHAR(1)       NOT NULL,
    NPWPD                CHAR(25)      NOT NULL,
    JALAN_WP             CHAR(30)      NOT NULL,
    RW_WP                CHAR(3)       NOT NULL,
    RT_WP                CHAR(3)       NOT NULL,
    KOTA_WP              CHAR(30)      NOT NULL,
    NM_WP                CHAR(30)      NOT NULL,
    TELP_WP              CHAR(20)      NOT NULL,
    BLOK_KAV_NO_WP       VARCHAR(15)   NOT NULL,
    KELURAHAN_WP         CHAR(30)      NOT NULL,
    KD_POS_WP            CHAR(5)       NOT NULL,
    NO_PERSIL            VARCHAR(5)    NOT NULL,
    BLOK_KAV_NO_OP       VARCHAR(15)   NOT NULL,
    JALAN_OP             VARCHAR(30)   NOT NULL,
    RW_OP                CHAR(3)       NOT NULL,
    RT_OP                CHAR(3)       NOT NULL,
    KD_STATUS_CABANG     INTEGER       NOT NULL,
    KD_STATUS_WP         CHAR(1)       NOT NULL,
    JNS_BUMI             CHAR(1)       NOT NULL,
    TOTAL_LUAS_BUMI      NUMERIC(18,2) NOT NULL,
    ZNT                  CHAR(2)       NOT NULL,
    JNS_TNH              CHAR(2)       NOT NULL,
    KD_KLS_TANAH         CHAR(3)       NOT NULL,
    NJOP_BUMI            NUMERIC(18,2) NOT NULL,
    TGL_PENDATAAN_OP     TIMESTAMP     NOT NULL,
    TGL_PEMERIKSAAN_OP   TIMESTAMP     NOT NULL,
    TGL_PEREKAMAN_OP     TIMESTAMP     NOT NULL,
    NIP_PENDATA          CHAR(18)      NOT NULL,
    NIP_PEMERIKSA_OP     CHAR(18)      NOT NULL,
    NIP_PEREKAM_OP       CHAR(18)      NOT NULL,
    BNG_KE               CHAR(2)       NOT NULL,
    KD_JPB               CHAR(2)       NOT NULL,
    LUAS_BNG             NUMERIC(18,2) NOT NULL,
    JML_LANTAI_BNG       INTEGER       NOT NULL,
    THN_DIBANGUN_BNG     CHAR(4)       NOT NULL,
    THN_RENOVASI_BNG     CHAR(4)       NOT NULL,
    KONDISI_BNG          CHAR(1)       NOT NULL,
    JNS_KONSTRUKSI_BNG   CHAR(1)       NOT NULL,
    JNS_ATAP_BNG         CHAR(1)       NOT NULL,
    KD_DINDING           CHAR(1)       NOT NULL,
    KD_LANTAI            CHAR(1)       NOT NULL,
    KD_LANGIT_LANGIT     CHAR(1)       NOT NULL,
    LISTRIK              BIGINT        NOT NULL,
    AC_SPLIT             BIGINT        NOT NULL,
    AC_WINDOW            BIGINT        NOT NULL,
    AC_CENTRAL           CHAR(1)       NOT NULL,
    LS_KOLAM             BIGINT        NOT NULL,
    FS_KOLAM             CHAR(2)       NOT NULL,
    LS_KRS_RNG           BIGINT        NOT NULL,
    LS_KRS_SDG           BIGINT        NOT NULL,
    LS_KRS_BRT           BIGINT        NOT NULL,
    LS_KRS_TTP           BIGINT        NOT NULL,
    LS_TNS_BTN_LMP       BIGINT        NOT NULL,
    LS_TNS_ASP_LMP       BIGINT        NOT NULL,
    LS_TNS_TNH_LMP       BIGINT        NOT NULL,
    LS_TNS_BTN_NON       BIGINT        NOT NULL,
    LS_TNS_ASP_NON       BIGINT        NOT NULL,
    LS_TNS_TNH_NON       BIGINT        NOT NULL,
    LIFT_PNP             BIGINT        NOT NULL,
    LIFT_KPS             BIGINT        NOT NULL,
    LIFT_BRG             BIGINT        NOT NULL,
    TGG_80               BIGINT        NOT NULL,
    TGG_70               BIGINT        NOT NULL,
    PAGAR                BIGINT        NOT NULL,
    BHN_PGR              CHAR(2)       NOT NULL,
    FS_HDR               CHAR(2)       NOT NULL,
    FS_SPR               CHAR(2)       NOT NULL,
    FS_FIRE              CHAR(2)       NOT NULL,
    PABX                 BIGINT        NOT NULL,
    SUMUR                BIGINT        NOT NULL,
    TOTAL_LUAS_BNG       NUMERIC(18,2) NOT NULL,
    KD_KLS_BNG           CHAR(3)       NOT NULL,
    NJOP_BNG             NUMERIC(18,2) NOT NULL,
    NJOP                 NUMERIC(18,2) NOT NULL,
    NILAI_SISTEM_BNG     BIGINT        NOT NULL,
    JNS_TRANSAKSI_BNG    CHAR(1)       NOT NULL,
    STATUS_PETA_OP       INTEGER       NOT NULL,
    NJOPTKP              NUMERIC(18,2) NOT NULL,
    SNOP                 CHAR(35)      NOT NULL,
    WAKTU                TIMESTAMP     NOT NULL,
    TANGGAL              DATE          NOT NULL,
    NO_BNG               INTEGER       NOT NULL,
    NO_REG               CHAR(35)      NOT NULL,
    KD_MAC               CHAR(15)      NOT NULL,
    NIP_INPUT            CHAR(18)      NOT NULL,
    IDUSER               CHAR(10)      NOT NULL,
    F1                   CHAR(2)       NOT NULL,
    F2                   CHAR(2)       NOT NULL,
    F3                   CHAR(2)       NOT NULL,
    F4                   CHAR(2)       NOT NULL,
    F5                   CHAR(2)       NOT NULL,
    FX                   CHAR(2)       NOT NULL,
    THN_PELAYANAN        CHAR(4)       NOT NULL,
    BUNDEL_PELAYANAN     CHAR(4)       NOT NULL,
    NO_URUT_PELAYANAN    CHAR(3)       NOT NULL,
    SUBJEK_PAJAK_ID_A    CHAR(30)      NOT NULL,
    THN_PAJAK_SPPT_A     VARCHAR(4)    NOT NULL,
    NM_WP_SPPT_A         VARCHAR(30)   NOT NULL,
    ZNT_A                CHAR(3)       NOT NULL,
    KD_KLS_TANAH_A       CHAR(3)       NOT NULL,
    LUAS_BUMI_SPPT_A     NUMERIC(18,2) NOT NULL,
    KD_KLS_BNG_A         CHAR(3)       NOT NULL,
    LUAS_BNG_SPPT_A      NUMERIC(18,2) NOT NULL,
    NJOP_BUMI_SPPT_A     NUMERIC(18,2) NOT NULL,
    NJOP_BNG_SPPT_A      NUMERIC(18,2) NOT NULL,
    SUBJEK_PAJAK_ID_B    CHAR(30)      NOT NULL,
    THN_PAJAK_SPPT_B     VARCHAR(4)    NOT NULL,
    NM_WP_SPPT_B         VARCHAR(30)   NOT NULL,
    ZNT_B                CHAR(3)       NOT NULL,
    KD_KLS_TANAH_B       CHAR(3)       NOT NULL,
    LUAS_BUMI_SPPT_B     NUMERIC(18,2) NOT NULL,
    KD_KLS_BNG_B         CHAR(3)       NOT NULL,
    LUAS_BNG_SPPT_B      NUMERIC(18,2) NOT NULL,
    NJOP_BUMI_SPPT_B     NUMERIC(18,2) NOT NULL,
    NJOP_BNG_SPPT_B      NUMERIC(18,2) NOT NULL,
    FTTP                 CHAR(2)       NOT NULL,
    FDATA                CHAR(5)       DEFAULT '-' NOT NULL,
    FUPD                 CHAR(2)       NOT NULL,
    S_JPB1               CHAR(2)       NOT NULL,
    S_JPB2               CHAR(2)       NOT NULL,
    S_JPB3               CHAR(2)       NOT NULL,
    S_JPB4               CHAR(2)       NOT NULL,
    S_JPB5               CHAR(2)       NOT NULL,
    R_JPB1               NUMERIC(18,2) NOT NULL,
    R_JPB2               NUMERIC(18,2) NOT NULL,
    R_JPB3               NUMERIC(18,2) NOT NULL,
    R_JPB4               NUMERIC(18,2) NOT NULL,
    R_JPB5               NUMERIC(18,2) NOT NULL,
    FVER                 CHAR(2)       NOT NULL,
    KNIK                 VARCHAR(30)   NOT NULL,
    KNAMA_LGKP           VARCHAR(60)   NOT NULL
);

-- Building imports look the object up by NOP and year and delete its land
-- row; the transfer run and the processed check address the same key.
CREATE INDEX SPPT_LSPOP_NOP ON SPPT_LSPOP
    (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, THN_PAJAK_SPPT);

-- The executed-process lists filter on the year and the text-bound FUPD.
CREATE INDEX SPPT_LSPOP_TAHUN ON SPPT_LSPOP (THN_PAJAK_SPPT, FUPD, FTTP);

-- Lists are ordered by subject and building; the transferred mark is set
-- by subject, building and form bundle.
CREATE INDEX SPPT_LSPOP_SUBJEK ON SPPT_LSPOP (SUBJEK_PAJAK_ID, BNG_KE);

CREATE INDEX SPPT_LSPOP_TANGGAL ON SPPT_LSPOP (TANGGAL);

-- Object and subject corrections as read from an "UPDATE OBJ/SBJ"
-- workbook, kept as a journal: every call adds a row.
CREATE TABLE SPPT_LSPOP_UPDATE (
    ID                   BIGINT GENERATED BY DEFAULT AS IDENTITY,
    BUNDEL_URUT          VARCHAR(12)   NOT NULL,
    THN_PAJAK_SPPT       CHAR(4)       NOT NULL,
    KD_PROPINSI          CHAR(2)       NOT NULL,
    KD_DATI2             CHAR(2)       NOT NULL,
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    KD_KELURAHAN         CHAR(3)       NOT NULL,
    KD_BLOK              CHAR(3)       NOT NULL,
    NO_URUT              VARCHAR(4)    NOT NULL,
    KD_JNS_OP            VARCHAR(1)    NOT NULL,
    SUBJEK_PAJAK_ID      VARCHAR(30)   NOT NULL,
    NO_FORMULIR_SPOP     VARCHAR(15)   NOT NULL,
    THN_PELAYANAN        VARCHAR(4)    NOT NULL,
    BUNDEL_PELAYANAN     VARCHAR(4)    NOT NULL,
    NO_URUT_PELAYANAN    VARCHAR(4)    NOT NULL,
    ST_WP                VARCHAR(2)    NOT NULL,
    STATUS_PEKERJAAN_WP  VARCHAR(2)    NOT NULL,
    NM_WP                VARCHAR(60)   NOT NULL,
    JALAN_WP             VARCHAR(60)   NOT NULL,
    RW_WP                VARCHAR(3)    NOT NULL,
    RT_WP                VARCHAR(3)    NOT NULL,
    KELURAHAN_WP         VARCHAR(60)   NOT NULL,
    KOTA_WP              VARCHAR(60)   NOT NULL,
    JALAN_OP             VARCHAR(60)   NOT NULL,
    RW_OP                VARCHAR(3)    NOT NULL,
    RT_OP                VARCHAR(3)    NOT NULL,
    TOTAL_LUAS_BUMI      NUMERIC(18,2) NOT NULL,
    JNS_TNH              VARCHAR(2)    NOT NULL,
    JML_BNG              INTEGER       NOT NULL,
    NIP_INPUT            VARCHAR(18)   NOT NULL,
    IDUSER               VARCHAR(10)   NOT NULL,
    TANGGAL              DATE          NOT NULL,
    WAKTU                TIMESTAMP     NOT NULL,
    CONSTRAINT PK_SPPT_LSPOP_UPDATE PRIMARY KEY (ID)
);

CREATE INDEX SPPT_LSPOP_UPDATE_NOP ON SPPT_LSPOP_UPDATE
    (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, THN_PAJAK_SPPT);

-- ------------------------------------------------------------------ BASDAT

-- Local copies of the national subject, object, land and building rows,
-- written by the transfer run and the object/subject correction.
CREATE TABLE DAT_SUBJEK_PAJAK (
    SUBJEK_PAJAK_ID      VARCHAR(30)   NOT NULL,
    NM_WP                VARCHAR(30),
    JALAN_WP             VARCHAR(30),
    BLOK_KAV_NO_WP       VARCHAR(15),
    RW_WP                VARCHAR(3),
    RT_WP                VARCHAR(3),
    KELURAHAN_WP         VARCHAR(30),
    KOTA_WP              VARCHAR(30),
    KD_POS_WP            VARCHAR(5),
    TELP_WP              VARCHAR(20),
    NPWP                 VARCHAR(25),
    STATUS_PEKERJAAN_WP  VARCHAR(1),
    KNIK                 VARCHAR(30),
    KNAMA_LGKP           VARCHAR(60),
    CONSTRAINT PK_DAT_SUBJEK_PAJAK PRIMARY KEY (SUBJEK_PAJAK_ID)
);

CREATE TABLE DAT_OBJEK_PAJAK (
    KD_PROPINSI          CHAR(2)       NOT NULL,
    KD_DATI2             CHAR(2)       NOT NULL,
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    KD_KELURAHAN         CHAR(3)       NOT NULL,
    KD_BLOK              CHAR(3)       NOT NULL,
    NO_URUT              CHAR(4)       NOT NULL,
    KD_JNS_OP            CHAR(1)       NOT NULL,
    SUBJEK_PAJAK_ID      VARCHAR(30),
    NO_FORMULIR_SPOP     VARCHAR(11),
    NO_PERSIL            VARCHAR(5),
    JALAN_OP             VARCHAR(30),
    BLOK_KAV_NO_OP       VARCHAR(15),
    RW_OP                VARCHAR(3),
    RT_OP                VARCHAR(3),
    KD_STATUS_CABANG     INTEGER,
    KD_STATUS_WP         VARCHAR(1),
    TOTAL_LUAS_BUMI      NUMERIC(18,2) DEFAULT 0,
    TOTAL_LUAS_BNG       NUMERIC(18,2) DEFAULT 0,
    NJOP_BUMI            NUMERIC(18,2) DEFAULT 0,
    NJOP_BNG             NUMERIC(18,2) DEFAULT 0,
    STATUS_PETA_OP       INTEGER,
    JNS_TRANSAKSI_OP     VARCHAR(1),
    TGL_PENDATAAN_OP     TIMESTAMP,
    NIP_PENDATA          VARCHAR(18),
    TGL_PEMERIKSAAN_OP   TIMESTAMP,
    NIP_PEMERIKSA_OP     VARCHAR(18),
    TGL_PEREKAMAN_OP     TIMESTAMP,
    NIP_PEREKAM_OP       VARCHAR(18),
    CONSTRAINT PK_DAT_OBJEK_PAJAK PRIMARY KEY
        (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP)
);

CREATE INDEX DAT_OBJEK_PAJAK_SUBJEK ON DAT_OBJEK_PAJAK (SUBJEK_PAJAK_ID);

CREATE TABLE DAT_OP_BUMI (
    KD_PROPINSI          CHAR(2)       NOT NULL,
    KD_DATI2             CHAR(2)       NOT NULL,
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    KD_KELURAHAN         CHAR(3)       NOT NULL,
    KD_BLOK              CHAR(3)       NOT NULL,
    NO_URUT              CHAR(4)       NOT NULL,
    KD_JNS_OP            CHAR(1)       NOT NULL,
    NO_BUMI              INTEGER       NOT NULL,
    KD_ZNT               VARCHAR(3),
    LUAS_BUMI            NUMERIC(18,2) DEFAULT 0,
    JNS_BUMI             VARCHAR(2),
    NILAI_SISTEM_BUMI    NUMERIC(18,2) DEFAULT 0,
    SUBJEK_PAJAK_ID      VARCHAR(30),
    CONSTRAINT PK_DAT_OP_BUMI PRIMARY KEY
        (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NO_BUMI)
);

CREATE TABLE DAT_OP_BANGUNAN (
    KD_PROPINSI          CHAR(2)       NOT NULL,
    KD_DATI2             CHAR(2)       NOT NULL,
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    KD_KELURAHAN         CHAR(3)       NOT NULL,
    KD_BLOK              CHAR(3)       NOT NULL,
    NO_URUT              CHAR(4)       NOT NULL,
    KD_JNS_OP            CHAR(1)       NOT NULL,
    NO_BNG               INTEGER       NOT NULL,
    SUBJEK_PAJAK_ID      VARCHAR(30),
    BNG_KE               INTEGER,
    KD_JPB               VARCHAR(2),
    NO_FORMULIR_LSPOP    VARCHAR(11),
    THN_DIBANGUN_BNG     VARCHAR(4),
    THN_RENOVASI_BNG     VARCHAR(4),
    LUAS_BNG             NUMERIC(18,2) DEFAULT 0,
    JML_LANTAI_BNG       INTEGER,
    KONDISI_BNG          VARCHAR(1),
    JNS_KONSTRUKSI_BNG   VARCHAR(1),
    JNS_ATAP_BNG         VARCHAR(1),
    KD_DINDING           VARCHAR(1),
    KD_LANTAI            VARCHAR(1),
    KD_LANGIT_LANGIT     VARCHAR(1),
    NILAI_SISTEM_BNG     NUMERIC(18,2) DEFAULT 0,
    JNS_TRANSAKSI_BNG    VARCHAR(1),
    TGL_PENDATAAN_BNG    TIMESTAMP,
    NIP_PENDATA_BNG      VARCHAR(18),
    TGL_PEMERIKSAAN_BNG  TIMESTAMP,
    NIP_PEMERIKSA_BNG    VARCHAR(18),
    TGL_PEREKAMAN_BNG    TIMESTAMP,
    NIP_PEREKAM_BNG      VARCHAR(18),
    CONSTRAINT PK_DAT_OP_BANGUNAN PRIMARY KEY
        (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NO_BNG)
);

-- The local copy of each assessed bill, kept equal to the national bill by
-- ADD_SPPT_2020_V2. Amounts are the unrounded double-precision values of
-- the assessment. F1 holds the copy's own mark; KNOP is rebuilt from the
-- NOP because the copy does not receive it.
CREATE TABLE SPPT (
    KD_PROPINSI               CHAR(2)       NOT NULL,
    KD_DATI2                  CHAR(2)       NOT NULL,
    KD_KECAMATAN              CHAR(3)       NOT NULL,
    KD_KELURAHAN              CHAR(3)       NOT NULL,
    KD_BLOK                   CHAR(3)       NOT NULL,
    NO_URUT                   CHAR(4)       NOT NULL,
    KD_JNS_OP                 CHAR(1)       NOT NULL,
    THN_PAJAK_SPPT            CHAR(4)       NOT NULL,
    SIKLUS_SPPT               SMALLINT,
    KD_KANWIL                 VARCHAR(3),
    KD_KANTOR                 VARCHAR(3),
    KD_TP                     VARCHAR(5),
    NM_WP_SPPT                VARCHAR(50),
    JLN_WP_SPPT               VARCHAR(50),
    BLOK_KAV_NO_WP_SPPT       VARCHAR(15),
    RW_WP_SPPT                VARCHAR(3),
    RT_WP_SPPT                VARCHAR(3),
    KELURAHAN_WP_SPPT         VARCHAR(35),
    KOTA_WP_SPPT              VARCHAR(35),
    KD_POS_WP_SPPT            VARCHAR(5),
    NPWP_SPPT                 VARCHAR(25),
    NO_PERSIL_SPPT            VARCHAR(5),
    KD_KLS_TANAH              VARCHAR(5),
    THN_AWAL_KLS_TANAH        VARCHAR(4),
    KD_KLS_BNG                VARCHAR(5),
    THN_AWAL_KLS_BNG          VARCHAR(4),
    TGL_JATUH_TEMPO_SPPT      DATE,
    LUAS_BUMI_SPPT            DOUBLE PRECISION,
    LUAS_BNG_SPPT             DOUBLE PRECISION,
    NJOP_BUMI_SPPT            DOUBLE PRECISION,
    NJOP_BNG_SPPT             DOUBLE PRECISION,
    NJOP_SPPT                 DOUBLE PRECISION,
    NJOPTKP_SPPT              DOUBLE PRECISION,
    PBB_TERHUTANG_SPPT        DOUBLE PRECISION,
    FAKTOR_PENGURANG_SPPT     DOUBLE PRECISION,
    PBB_YG_HARUS_DIBAYAR_SPPT DOUBLE PRECISION,
    STATUS_PEMBAYARAN_SPPT    VARCHAR(1),
    STATUS_TAGIHAN_SPPT       VARCHAR(1),
    STATUS_CETAK_SPPT         VARCHAR(1),
    TGL_TERBIT_SPPT           TIMESTAMP,
    TGL_CETAK_SPPT            TIMESTAMP,
    NIP_PENCETAK_SPPT         VARCHAR(18),
    F1                        VARCHAR(2),
    NIK                       VARCHAR(30),
    KNOP                      VARCHAR(20),
    NO_FORMULIR_SPOP          VARCHAR(11),
    STX                       DOUBLE PRECISION,
    STX_RP                    DOUBLE PRECISION,
    STX_FINAL                 DOUBLE PRECISION,
    SELISIH_STX               DOUBLE PRECISION,
    QR2CODE                   VARCHAR(100),
    CONSTRAINT PK_SPPT PRIMARY KEY
        (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, THN_PAJAK_SPPT)
);

-- The printing window's block lookup lists the blocks of a village and year.
CREATE INDEX SPPT_TAHUN_KEL ON SPPT (THN_PAJAK_SPPT, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK);

-- A bill as it was before its tax-free allowance was withdrawn; one row per
-- bill key, overwritten each time the bill is handled.
CREATE TABLE SPPT_BACKUP (
    NM_WP_SPPT                VARCHAR(50),
    JLN_WP_SPPT               VARCHAR(50),
    RT_WP_SPPT                VARCHAR(3),
    RW_WP_SPPT                VARCHAR(3),
    KELURAHAN_WP_SPPT         VARCHAR(35),
    KOTA_WP_SPPT              VARCHAR(35),
    KD_KLS_TANAH              VARCHAR(5),
    KD_KLS_BNG                VARCHAR(5),
    LUAS_BUMI_SPPT            DOUBLE PRECISION,
    LUAS_BNG_SPPT             DOUBLE PRECISION,
    NJOP_BUMI_SPPT            DOUBLE PRECISION,
    NJOP_BNG_SPPT             DOUBLE PRECISION,
    NJOP_SPPT                 DOUBLE PRECISION,
    NJOPTKP_SPPT              DOUBLE PRECISION,
    KD_TP                     VARCHAR(5),
    TGL_JATUH_TEMPO_SPPT      DATE,
    THN_AWAL_KLS_BNG          VARCHAR(4),
    PBB_TERHUTANG_SPPT        DOUBLE PRECISION,
    FAKTOR_PENGURANG_SPPT     DOUBLE PRECISION,
    PBB_YG_HARUS_DIBAYAR_SPPT DOUBLE PRECISION,
    KD_KANWIL                 VARCHAR(3),
    KD_KANTOR                 VARCHAR(3),
    KD_KECAMATAN              CHAR(3)       NOT NULL,
    KD_KELURAHAN              CHAR(3)       NOT NULL,
    KD_BLOK                   CHAR(3)       NOT NULL,
    NO_URUT                   CHAR(4)       NOT NULL,
    KD_JNS_OP                 CHAR(1)       NOT NULL,
    THN_PAJAK_SPPT            CHAR(4)       NOT NULL,
    F1                        CHAR(2)       DEFAULT '01' NOT NULL,
    CONSTRAINT PK_SPPT_BACKUP PRIMARY KEY
        (KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, THN_PAJAK_SPPT)
);

-- The candidates taken back from the backup are chosen by year and mark.
CREATE INDEX SPPT_BACKUP_TAHUN ON SPPT_BACKUP (THN_PAJAK_SPPT, F1);

-- Texts of the service kinds, looked up by key word (LookupInfo).
CREATE TABLE REF_JNS_PELAYANAN (
    KD_JNS_PELAYANAN     VARCHAR(5)    NOT NULL,
    F1                   VARCHAR(10),
    NM_JENIS_PELAYANAN   VARCHAR(100),
    NO_SP_KTR            VARCHAR(100),
    NO_SP_KTR_1          VARCHAR(100),
    NO_SP_LAP            VARCHAR(100),
    NO_SP_LAP_1          VARCHAR(100),
    NO_LHP               VARCHAR(100),
    NO_LHP_1             VARCHAR(100),
    NO_SK                VARCHAR(100),
    NO_SK_1              VARCHAR(100),
    CONSTRAINT PK_REF_JNS_PELAYANAN PRIMARY KEY (KD_JNS_PELAYANAN)
);

CREATE TABLE PST_BIDANG (
    KODE                 VARCHAR(10)   NOT NULL,
    NAMA                 VARCHAR(100),
    CONSTRAINT PK_PST_BIDANG PRIMARY KEY (KODE)
);

CREATE TABLE REF_KECAMATAN (
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    NM_KECAMATAN         VARCHAR(35),
    CONSTRAINT PK_REF_KECAMATAN PRIMARY KEY (KD_KECAMATAN)
);

-- KEC_KEL is the district code followed by the village code.
CREATE TABLE REF_KELURAHAN (
    KEC_KEL              CHAR(6)       NOT NULL,
    KD_KECAMATAN         CHAR(3)       NOT NULL,
    KD_KELURAHAN         CHAR(3)       NOT NULL,
    NM_KELURAHAN         VARCHAR(35),
    CONSTRAINT PK_REF_KELURAHAN PRIMARY KEY (KEC_KEL)
);

CREATE INDEX REF_KELURAHAN_KEC ON REF_KELURAHAN (KD_KECAMATAN, KD_KELURAHAN);

-- Stimulus relief bands: PROSEN percent for taxable bases from NMIN to
-- NMAX, both inclusive.
CREATE TABLE STIMULUS (
    NMIN                 DOUBLE PRECISION NOT NULL,
    NMAX                 DOUBLE PRECISION NOT NULL,
    PROSEN               DOUBLE PRECISION DEFAULT 0 NOT NULL
);

-- Bill books "1" to "5": range of the payable amount of each book.
CREATE TABLE REF_BUKU (
    KD_BUKU              VARCHAR(2)    NOT NULL,
    NILAI_MIN_BUKU       DOUBLE PRECISION DEFAULT 0 NOT NULL,
    NILAI_MAX_BUKU       DOUBLE PRECISION DEFAULT 0 NOT NULL,
    CONSTRAINT PK_REF_BUKU PRIMARY KEY (KD_BUKU)
);

-- Regional taxpayer numbers by subject (the full NOP text).
CREATE TABLE PBB_NPWPD (
    SUBJEK_PAJAK_ID      VARCHAR(30)   NOT NULL,
    NPWPD                VARCHAR(35),
    CONSTRAINT PK_PBB_NPWPD PRIMARY KEY (SUBJEK_PAJAK_ID)
);

-- Display and comparison rows; the program uses the layout only.
CREATE TABLE ISIAN_SPPT (
    KD_PROPINSI              VARCHAR(2),
    KD_DATI2                 VARCHAR(2),
    KD_KECAMATAN             VARCHAR(3),
    KD_KELURAHAN             VARCHAR(3),
    KD_BLOK                  VARCHAR(3),
    NO_URUT                  VARCHAR(4),
    KD_JNS_OP                VARCHAR(1),
    SUBJEK_PAJAK_ID          VARCHAR(30),
    NO_FORMULIR_SPOP         VARCHAR(11),
    NO_PERSIL                VARCHAR(5),
    JALAN_OP                 VARCHAR(30),
    BLOK_KAV_NO_OP           VARCHAR(15),
    RW_OP                    VARCHAR(3),
    RT_OP                    VARCHAR(3),
    KD_STATUS_CABANG         INTEGER,
    KD_STATUS_WP             VARCHAR(1),
    TOTAL_LUAS_BUMI          NUMERIC(18,2),
    TOTAL_LUAS_BNG           NUMERIC(18,2),
    KD_KLS_TANAH             VARCHAR(3),
    KD_KLS_BNG               VARCHAR(3),
    NJOP_BUMI                NUMERIC(18,2) DEFAULT 0 NOT NULL,
    NJOP_BNG                 NUMERIC(18,2) DEFAULT 0 NOT NULL,
    NJOP                     NUMERIC(18,2),
    STATUS_PETA_OP           INTEGER,
    JNS_TRANSAKSI_OP         VARCHAR(1),
    TGL_PENDATAAN_OP         TIMESTAMP,
    NIP_PENDATA              VARCHAR(18),
    TGL_PEMERIKSAAN_OP       TIMESTAMP,
    NIP_PEMERIKSA_OP         VARCHAR(18),
    TGL_PEREKAMAN_OP         TIMESTAMP,
    NIP_PEREKAM_OP           VARCHAR(18),
    NM_WP                    VARCHAR(30),
    JALAN_WP                 VARCHAR(30),
    BLOK_KAV_NO_WP           VARCHAR(15),
    RW_WP                    VARCHAR(3),
    RT_WP                    VARCHAR(3),
    KELURAHAN_WP             VARCHAR(30),
    KOTA_WP                  VARCHAR(30),
    KD_POS_WP                VARCHAR(5),
    TELP_WP                  VARCHAR(20),
    NPWP                     VARCHAR(25),
    STATUS_PEKERJAAN_WP      VARCHAR(1),
    NPWPD                    VARCHAR(25),
    NIK                      VARCHAR(20),
    ZNT                      VARCHAR(3),
    NJOPTKP                  NUMERIC(18,2),
    SNOP                     VARCHAR(35),
    NO_URUT1                 VARCHAR(4),
    PROSEN                   NUMERIC(9,2),
    PROSEN1                  NUMERIC(9,2),
    PROSEN2                  NUMERIC(9,2),
    PROSEN3                  NUMERIC(9,2),
    FAKTOR_PENGURANG_SPPT    NUMERIC(18,2),
    FAKTOR_PENGURANG_SPPT1   NUMERIC(18,2),
    FAKTOR_PENGURANG_SPPT2   NUMERIC(18,2),
    FAKTOR_PENGURANG_SPPT3   NUMERIC(18,2),
    PERIKSA_KTR              VARCHAR(500),
    PERIKSA_KTRA             VARCHAR(500),
    PERIKSA_KTRB             VARCHAR(500),
    PERIKSA_KTRC             VARCHAR(500),
    PERIKSA_LAP              VARCHAR(500),
    PERIKSA_LAPA             VARCHAR(500),
    PERIKSA_LAPB             VARCHAR(500),
    PERIKSA_LAPC             VARCHAR(500),
    KESIMPULAN               VARCHAR(500),
    KESIMPULANA              VARCHAR(500),
    KESIMPULANB              VARCHAR(500),
    KESIMPULANC              VARCHAR(500),
    SARAN                    VARCHAR(500),
    SARANA                   VARCHAR(500),
    SARANB                   VARCHAR(500),
    SARANC                   VARCHAR(500),
    KD_BLOKX                 VARCHAR(3),
    NO_URUTX                 VARCHAR(4),
    KD_JNS_OPX               VARCHAR(1),
    SUBJEK_PAJAK_IDX         VARCHAR(30),
    NM_WPX                   VARCHAR(30),
    TOTAL_LUAS_BUMIX         NUMERIC(18,2),
    TOTAL_LUAS_BNGX          NUMERIC(18,2),
    KD_KLS_TANAHX            VARCHAR(3),
    KD_KLS_BNGX              VARCHAR(3),
    NJOP_BUMIX               NUMERIC(18,2),
    NJOP_BNGX                NUMERIC(18,2),
    NJOPX                    NUMERIC(18,2),
    ZNTX                     VARCHAR(2),
    THN_PAJAK_SPPT           VARCHAR(4),
    JALAN_WPX                VARCHAR(30),
    RW_WP_SPPT               VARCHAR(2),
    RT_WP_SPPT               VARCHAR(3),
    KELURAHAN_WP_SPPT        VARCHAR(30),
    KOTA_WP_SPPT             VARCHAR(30),
    JALAN_OP_SPPT            VARCHAR(30),
    RW_OP_SPPT               VARCHAR(2),
    RT_OP_SPPT               VARCHAR(3),
    RW_WP_SPPTX              VARCHAR(2),
    RT_WP_SPPTX              VARCHAR(3),
    KELURAHAN_WP_SPPTX       VARCHAR(30),
    KOTA_WP_SPPTX            VARCHAR(30),
    JALAN_OP_SPPTX           VARCHAR(30),
    RW_OP_SPPTX              VARCHAR(2),
    RT_OP_SPPTX              VARCHAR(3),
    BLOK_WP                  VARCHAR(15),
    BLOK_WPX                 VARCHAR(15),
    PERSIL_OP                VARCHAR(5),
    PERSIL_OPX               VARCHAR(5),
    BLOK_OP                  VARCHAR(15),
    BLOK_OPX                 VARCHAR(15)
);

-- ----------------------------------------------------------------- DEREVIV

-- Users who stage and process rows: staff number, login name, full name.
CREATE TABLE ASPASS (
    FNIP                 VARCHAR(18)   NOT NULL,
    FNAMA                VARCHAR(10)   NOT NULL,
    FNM                  VARCHAR(50),
    CONSTRAINT PK_ASPASS PRIMARY KEY (FNAMA)
);

-- Regional taxpayer numbers keyed by the full NOP text.
CREATE TABLE NPWPD (
    NIK                  VARCHAR(30)   NOT NULL,
    NPWPD                VARCHAR(35),
    CONSTRAINT PK_NPWPD PRIMARY KEY (NIK)
);

-- Print row: one or two bills as the report templates see them.
CREATE TABLE ISIAN_SPPT_CETAK (
    AKUN                 VARCHAR(35),
    NOP                  VARCHAR(35),
    BARCODE              VARCHAR(15),
    THN                  VARCHAR(4),
    JALAN_OP             VARCHAR(50),
    RT_RW                VARCHAR(25),
    LURAH                VARCHAR(35),
    CAMAT                VARCHAR(35),
    KOTA_KAB             VARCHAR(35),
    NIK                  VARCHAR(35),
    NAMA_WP              VARCHAR(50),
    JALAN_WP             VARCHAR(50),
    CAMAT_WP             VARCHAR(35),
    KOTA_WP              VARCHAR(35),
    NPWPD                VARCHAR(35),
    LS_BUMI              VARCHAR(25),
    KLS_BUMI             VARCHAR(15),
    M2_BUMI              VARCHAR(25),
    NJOP_BUMI            VARCHAR(25),
    LS_BANG              VARCHAR(25),
    KLS_BANG             VARCHAR(15),
    M2_BANG              VARCHAR(25),
    NJOP_BANG            VARCHAR(25),
    NJOP                 VARCHAR(25),
    NJOPTKP              VARCHAR(25),
    NJOP_PBB             VARCHAR(25),
    URAI_PBB             VARCHAR(50),
    PBB                  VARCHAR(25),
    BIL_PBB              VARCHAR(100),
    TEMPO                VARCHAR(35),
    BANK                 VARCHAR(50),
    TANGGAL              VARCHAR(50),
    STX_RP               VARCHAR(25),
    STX_FINAL            VARCHAR(25),
    QR2CODE              VARCHAR(500),
    PBB_BAKU             VARCHAR(25),
    STX                  VARCHAR(25),
    PBB_HTG              VARCHAR(25),
    AKUNX                VARCHAR(35),
    NOPX                 VARCHAR(35),
    BARCODEX             VARCHAR(15),
    THNX                 VARCHAR(4),
    JALAN_OPX            VARCHAR(50),
    RT_RWX               VARCHAR(25),
    LURAHX               VARCHAR(35),
    CAMATX               VARCHAR(35),
    KOTA_KABX            VARCHAR(35),
    NIKX                 VARCHAR(35),
    NAMA_WPX             VARCHAR(50),
    JALAN_WPX            VARCHAR(50),
    CAMAT_WPX            VARCHAR(35),
    KOTA_WPX             VARCHAR(35),
    NPWPDX               VARCHAR(35),
    LS_BUMIX             VARCHAR(25),
    KLS_BUMIX            VARCHAR(15),
    M2_BUMIX             VARCHAR(25),
    NJOP_BUMIX           VARCHAR(25),
    LS_BANGX             VARCHAR(25),
    KLS_BANGX            VARCHAR(15),
    M2_BANGX             VARCHAR(25),
    NJOP_BANGX           VARCHAR(25),
    NJOPX                VARCHAR(25),
    NJOPTKPX             VARCHAR(25),
    NJOP_PBBX            VARCHAR(25),
    URAI_PBBX            VARCHAR(50),
    PBBX                 VARCHAR(25),
    BIL_PBBX             VARCHAR(100),
    TEMPOX               VARCHAR(35),
    BANKX                VARCHAR(50),
    TANGGALX             VARCHAR(50),
    STX_RPX              VARCHAR(25),
    STX_FINALX           VARCHAR(25),
    QR2CODEX             VARCHAR(500),
    PBB_BAKUX            VARCHAR(25),
    STX_X                VARCHAR(25),
    PBB_HTGX             VARCHAR(25)
);

-- Selection row: one bill chosen for printing.
CREATE TABLE ISIAN_SPPT_CETAK_SINGLE (
    NM_WP_SPPT                VARCHAR(50),
    JLN_WP_SPPT               VARCHAR(50),
    RT_WP_SPPT                VARCHAR(3),
    RW_WP_SPPT                VARCHAR(2),
    KELURAHAN_WP_SPPT         VARCHAR(35),
    KOTA_WP_SPPT              VARCHAR(35),
    KD_KLS_TANAH              VARCHAR(5),
    KD_KLS_BNG                VARCHAR(5),
    LUAS_BUMI_SPPT            NUMERIC(18,2),
    LUAS_BNG_SPPT             NUMERIC(18,2),
    NJOP_BUMI_SPPT            NUMERIC(18,2),
    NJOP_BNG_SPPT             NUMERIC(18,2),
    NJOP_SPPT                 NUMERIC(18,2),
    NJOPTKP_SPPT              NUMERIC(18,2),
    KD_TP                     VARCHAR(5),
    TGL_JATUH_TEMPO_SPPT      DATE,
    THN_AWAL_KLS_BNG          VARCHAR(4),
    PBB_TERHUTANG_SPPT        NUMERIC(18,2),
    FAKTOR_PENGURANG_SPPT     NUMERIC(18,2),
    PBB_YG_HARUS_DIBAYAR_SPPT NUMERIC(18,2),
    KD_KANWIL                 VARCHAR(3),
    KD_KANTOR                 VARCHAR(3),
    KD_KECAMATAN              VARCHAR(3),
    KD_KELURAHAN              VARCHAR(3),
    KD_BLOK                   VARCHAR(3),
    NO_URUT                   VARCHAR(4),
    KD_JNS_OP                 VARCHAR(1),
    THN_PAJAK_SPPT            VARCHAR(4),
    BLOK_KAV_NO_WP_SPPT       VARCHAR(15),
    NIK                       VARCHAR(35),
    STX                       NUMERIC(18,2),
    STX_RP                    NUMERIC(18,2),
    STX_FINAL                 NUMERIC(18,2),
    QR2CODE                   VARCHAR(500),
    PBB_BAKU                  NUMERIC(18,2)
);

-- Rows of the NOP workbook format: C01..C07 are year, district, village,
-- block, serial, kind and name; the other columns are spare.
CREATE TABLE ISIAN_MASTER (
    KOMP                 VARCHAR(30),
    NOMER                INTEGER,
    C00                  VARCHAR(100),
    C01                  VARCHAR(100),
    C02                  VARCHAR(100),
    C03                  VARCHAR(100),
    C04                  VARCHAR(100),
    C05                  VARCHAR(100),
    C06                  VARCHAR(100),
    C07                  VARCHAR(100),
    C08                  VARCHAR(100),
    C09                  VARCHAR(100),
    C10                  VARCHAR(100),
    C11                  VARCHAR(100),
    C12                  VARCHAR(100),
    C13                  VARCHAR(100),
    C14                  VARCHAR(100),
    C15                  VARCHAR(100),
    C16                  VARCHAR(100),
    C17                  VARCHAR(100),
    C18                  VARCHAR(100),
    C19                  VARCHAR(100),
    C20                  VARCHAR(100),
    C21                  VARCHAR(100),
    N00                  NUMERIC(18,2),
    N01                  NUMERIC(18,2),
    N02                  NUMERIC(18,2),
    N03                  NUMERIC(18,2),
    N04                  NUMERIC(18,2),
    N05                  NUMERIC(18,2),
    N06                  NUMERIC(18,2),
    N07                  NUMERIC(18,2),
    N08                  NUMERIC(18,2),
    N09                  NUMERIC(18,2),
    N10                  NUMERIC(18,2),
    N11                  NUMERIC(18,2),
    N12                  NUMERIC(18,2),
    N13                  NUMERIC(18,2),
    N14                  NUMERIC(18,2),
    N15                  NUMERIC(18,2),
    N16                  NUMERIC(18,2),
    N17                  NUMERIC(18,2),
    N18                  NUMERIC(18,2),
    N19                  NUMERIC(18,2),
    N20                  NUMERIC(18,2),
    WAKTU                TIMESTAMP
);
