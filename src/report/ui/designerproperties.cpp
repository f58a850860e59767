/*
 * Builds the property panel of the template designer: group boxes for geometry, memo text, font,
 * frame and fill, QR code, picture, shape, band height and page, each shown or hidden according to
 * the scene's selection. reload() copies the selected definitions into the widgets while m_loading
 * is set, so their change signals do not become edits. Each edit slot reads its widgets, builds
 * attribute changes for the selected nodes and passes them through apply() to
 * DesignerDocument::setAttributes as one undo command. Helpers in the anonymous namespace choose
 * the attribute a value is stored in and convert between the file's encodings and what the widgets
 * show.
 */
#include "designerproperties.h"

#include "applocale.h"

#include "reportpicture.h"
#include "reportspecimen.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVBoxLayout>
#include <cmath>

namespace pbb {

namespace {

// Item 0 of both source combos means literal text rather than a field; editDataField and
// editQrSource test for it with index <= 0.
const QString textItem = QStringLiteral("(teks)");

// The attribute a memo keeps its text in: the one the file already uses, else Text.
QString memoTextAttribute(const ReportNode *n)
{
    // The names are checked in this order, so a node that has both Text and a Memo.* attribute is
    // read and written through Text.
    for (const char *name : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text"})
        if (n->hasAttribute(QLatin1String(name)))
            return QLatin1String(name);
    return QStringLiteral("Text");
}

QString readMemoText(const ReportNode *n)
{
    const QString attr = memoTextAttribute(n);
    const QString raw = n->attribute(attr);
    // Memo.UTF8 holds UTF-8 bytes stored one per character: toLatin1 gives back the bytes and
    // fromUtf8 decodes them, so the two characters Ã© read back as é.
    return attr == QLatin1String("Memo.UTF8") ? QString::fromUtf8(raw.toLatin1()) : raw;
}

QString storedMemoText(const ReportNode *n, const QString &text)
{
    // The inverse of readMemoText: for Memo.UTF8, é is stored as the two characters Ã©; other
    // attributes take the text as it is.
    return memoTextAttribute(n) == QLatin1String("Memo.UTF8") ? QString::fromLatin1(text.toUtf8()) : text;
}

// Line breaks as the editor shows them, and back as the file writes them.
QString toEditorText(QString text)
{
    // CRLF is replaced first, so that it becomes a single newline instead of two; any CR left
    // alone then becomes LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString toFileText(QString text)
{
    // Every LF becomes CRLF, so "a\rb" passed through toEditorText and then here is written as
    // "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// A QR code's literal content: the attribute that carries it, as the renderer reads it.
QString qrTextAttribute(const ReportNode *n)
{
    // A non-blank Expression wins even when HexData is also present; an Expression that is only
    // whitespace does not count.
    if (!n->attribute(QStringLiteral("Expression")).trimmed().isEmpty())
        return QStringLiteral("Expression");
    if (n->hasAttribute(QStringLiteral("HexData")))
        return QStringLiteral("HexData");
    return QStringLiteral("Text");
}

QString readQrText(const ReportNode *n)
{
    const QString attr = qrTextAttribute(n);
    if (attr == QLatin1String("HexData")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        // HexData is the hex of UTF-16LE bytes: "4100" decodes to "A".
        return dec.decode(QByteArray::fromHex(n->attribute(attr).toLatin1()));
    }
    return n->attribute(attr);
}

QString storedQrText(const ReportNode *n, const QString &text)
{
    if (qrTextAttribute(n) == QLatin1String("HexData")) {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        // Encodes as UTF-16LE in upper-case hex, so "A" is stored as "4100", the form readQrText
        // decodes.
        return QString::fromLatin1(QByteArray(enc.encode(text)).toHex().toUpper());
    }
    return text;
}

// The change for an attribute whose default the file leaves out: written when the element
// already has it or the value differs from the default, otherwise left out too.
void changeWithDefault(QList<DesignerAttributeChange> *out, const ReportNode *n, const QString &name,
                       const QString &value, const QString &defaultValue)
{
    // Example: choosing haLeft on a memo without HAlign adds nothing, but on a memo that already
    // has HAlign, haLeft is written.
    if (n->hasAttribute(name) || value != defaultValue)
        out->append({n, name, value});
}

QString fillAttribute(const ReportNode *n)
{
    // Uses whichever fill attribute the element already has, Fill.BackColor first.
    for (const char *name : {"Fill.BackColor", "Color"})
        if (n->hasAttribute(QLatin1String(name)))
            return QLatin1String(name);
    return QStringLiteral("Fill.BackColor");
}

void setSwatch(QPushButton *button, const QColor &color)
{
    if (color.isValid())
        button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
    else
        button->setStyleSheet(QString());
    // pickColor reads the stored colour back as the dialog's start value; an invalid colour clears
    // the style sheet, leaving the default button look.
    button->setProperty("color", color);
}

void setChecked(QCheckBox *box, bool on)
{
    // The widget is only set when its state differs, which avoids signals for values that do not
    // change.
    if (box->isChecked() != on)
        box->setChecked(on);
}

void setCombo(QComboBox *box, int index)
{
    if (box->currentIndex() != index)
        box->setCurrentIndex(index);
}

void setSpin(QDoubleSpinBox *box, double value)
{
    // Tolerance is half of the last shown decimal: with 2 decimals, 0.005, so 12.343 does not
    // replace 12.34 in the box.
    if (std::fabs(box->value() - value) > std::pow(10.0, -box->decimals()) / 2)
        box->setValue(value);
}

QDoubleSpinBox *spin(const QString &name, int decimals, double min, double max, QWidget *parent)
{
    // Number box for every length in the panel; each valueChanged becomes an edit, so the options
    // below decide how often that happens.
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(decimals);
    // Lengths are typed and shown with the office's decimal separator, as everywhere else.
    QLocale numbers = AppLocale::instance().decimalSeparator() == QLatin1Char(',')
                          ? QLocale(QLocale::Indonesian, QLocale::Indonesia)
                          : QLocale::c();
    // Group separators are left out so that 1000 is not shown with a thousands mark a user could
    // mistake for the decimal separator.
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    s->setLocale(numbers);
    s->setRange(min, max);
    // Without keyboard tracking, valueChanged fires when typing is finished (Enter or focus loss),
    // not on every keystroke, so a partly typed number is never written.
    s->setKeyboardTracking(false);
    s->setAccelerated(true);
    return s;
}

// Index order matches the m_hAlign items; value() gives an empty string for an index outside the
// list.
const QStringList &hAlignNames()
{
    static const QStringList n = {QStringLiteral("haLeft"), QStringLiteral("haCenter"),
                                  QStringLiteral("haRight"), QStringLiteral("haBlock")};
    return n;
}

const QStringList &vAlignNames()
{
    static const QStringList n = {QStringLiteral("vaTop"), QStringLiteral("vaCenter"),
                                  QStringLiteral("vaBottom")};
    return n;
}

// Index order matches the m_qrLevel items, and showQrCode sets the combo from int(qrLevel).
const QStringList &levelNames()
{
    static const QStringList n = {QStringLiteral("ecL"), QStringLiteral("ecM"), QStringLiteral("ecQ"),
                                  QStringLiteral("ecH")};
    return n;
}

// Index order matches the m_shape items, and reload sets the combo from int(def->shape).
const QStringList &shapeNames()
{
    static const QStringList n = {QStringLiteral("skRectangle"), QStringLiteral("skRoundRectangle"),
                                  QStringLiteral("skEllipse"),   QStringLiteral("skTriangle"),
                                  QStringLiteral("skDiamond"),   QStringLiteral("skDiagonal1"),
                                  QStringLiteral("skDiagonal2")};
    return n;
}

bool hasText(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Memo;
}

} // namespace

// The document is taken from the scene once; every edit goes to it.
DesignerProperties::DesignerProperties(DesignerScene *scene, QWidget *parent)
    : QWidget(parent), m_scene(scene), m_doc(scene->document())
{
    setObjectName(QStringLiteral("DesignerProperties"));
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbSelection"));
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    // One field list is used for the data-field, insert-field and QR source combos.
    const QStringList fields = reportPrintFieldNames(true);

    // Place and size.
    m_gbGeometry = group(QStringLiteral("gbGeometry"), QStringLiteral("Posisi dan Ukuran"));
    auto *geo = new QFormLayout(m_gbGeometry);
    m_left = lengthRow(geo, QStringLiteral("Kiri"), QStringLiteral("Left"));
    m_top = lengthRow(geo, QStringLiteral("Atas"), QStringLiteral("Top"));
    m_width = lengthRow(geo, QStringLiteral("Lebar"), QStringLiteral("Width"));
    m_height = lengthRow(geo, QStringLiteral("Tinggi"), QStringLiteral("Height"));
    // The mm and px boxes of each pair both edit the same attribute, and the value is always
    // written in pixels.
    for (auto [pair, attr] : {std::pair{&m_left, "Left"}, std::pair{&m_top, "Top"},
                              std::pair{&m_width, "Width"}, std::pair{&m_height, "Height"}}) {
        const QString name = QLatin1String(attr);
        // Millimetres are converted to pixels with reportPixelsPerMm before editGeometry compares
        // and writes them.
        connect(pair->mm, &QDoubleSpinBox::valueChanged, this,
                [this, name](double mm) { editGeometry(name, mm * reportPixelsPerMm); });
        connect(pair->px, &QDoubleSpinBox::valueChanged, this,
                [this, name](double px) { editGeometry(name, px); });
    }

    // Text and fields.
    m_gbText = group(QStringLiteral("gbText"), QStringLiteral("Teks"));
    auto *textLayout = new QVBoxLayout(m_gbText);
    m_dataField = new QComboBox(m_gbText);
    m_dataField->setObjectName(QStringLiteral("cbDataField"));
    m_dataField->addItem(textItem);
    m_dataField->addItems(fields);
    auto *sourceRow = new QFormLayout;
    sourceRow->addRow(QStringLiteral("Sumber"), m_dataField);
    textLayout->addLayout(sourceRow);
    m_text = new QPlainTextEdit(m_gbText);
    m_text->setObjectName(QStringLiteral("edText"));
    m_text->setMinimumHeight(70);
    textLayout->addWidget(m_text);
    auto *fieldRow = new QHBoxLayout;
    m_field = new QComboBox(m_gbText);
    m_field->setObjectName(QStringLiteral("cbField"));
    m_field->addItems(fields);
    m_insertField = new QPushButton(QStringLiteral("Sisipkan Field"), m_gbText);
    m_insertField->setObjectName(QStringLiteral("btInsertField"));
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(m_insertField);
    textLayout->addLayout(fieldRow);
    // textChanged fires on every keystroke; editText uses MergeTyping, so a run of typing on one
    // memo undoes as one step.
    connect(m_text, &QPlainTextEdit::textChanged, this, &DesignerProperties::editText);
    connect(m_insertField, &QPushButton::clicked, this, &DesignerProperties::insertField);
    // activated fires only for user choices, so setCombo in reload never starts an edit; the same
    // holds for every combo here.
    connect(m_dataField, &QComboBox::activated, this, &DesignerProperties::editDataField);

    // Font and alignment.
    m_gbFont = group(QStringLiteral("gbFont"), QStringLiteral("Huruf dan Perataan"));
    auto *font = new QFormLayout(m_gbFont);
    m_fontName = new QComboBox(m_gbFont);
    m_fontName->setObjectName(QStringLiteral("cbFontName"));
    m_fontName->setEditable(true);
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    // The common families come first, then each installed family not already listed, compared
    // without regard to case.
    QStringList families = {QStringLiteral("Arial"), QStringLiteral("Courier New"),
                            QStringLiteral("Times New Roman"), QStringLiteral("Tahoma"),
                            QStringLiteral("Verdana")};
    for (const QString &f : QFontDatabase::families())
        if (!families.contains(f, Qt::CaseInsensitive))
            families << f;
    m_fontName->addItems(families);
    font->addRow(QStringLiteral("Nama"), m_fontName);
    // Font height is a whole number of pixels from 1 to 400; editFont writes it negated.
    m_fontHeight = spin(QStringLiteral("edFontHeight"), 0, 1, 400, m_gbFont);
    m_fontHeight->setSuffix(QStringLiteral(" px"));
    font->addRow(QStringLiteral("Tinggi huruf"), m_fontHeight);
    auto *styles = new QHBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("Tebal"), m_gbFont);
    m_bold->setObjectName(QStringLiteral("chBold"));
    m_italic = new QCheckBox(QStringLiteral("Miring"), m_gbFont);
    m_italic->setObjectName(QStringLiteral("chItalic"));
    m_underline = new QCheckBox(QStringLiteral("Garis bawah"), m_gbFont);
    m_underline->setObjectName(QStringLiteral("chUnderline"));
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    font->addRow(styles);
    m_hAlign = new QComboBox(m_gbFont);
    m_hAlign->setObjectName(QStringLiteral("cbHAlign"));
    m_hAlign->addItems({QStringLiteral("Kiri"), QStringLiteral("Tengah"), QStringLiteral("Kanan"),
                        QStringLiteral("Rata kiri-kanan")});
    font->addRow(QStringLiteral("Rata mendatar"), m_hAlign);
    m_vAlign = new QComboBox(m_gbFont);
    m_vAlign->setObjectName(QStringLiteral("cbVAlign"));
    m_vAlign->addItems({QStringLiteral("Atas"), QStringLiteral("Tengah"), QStringLiteral("Bawah")});
    font->addRow(QStringLiteral("Rata tegak"), m_vAlign);
    m_wordWrap = new QCheckBox(QStringLiteral("Pindah baris otomatis"), m_gbFont);
    m_wordWrap->setObjectName(QStringLiteral("chWordWrap"));
    font->addRow(m_wordWrap);
    // Both picking an item and finishing typed text apply the name; commitPending catches text
    // that was typed but not yet finished.
    connect(m_fontName, &QComboBox::activated, this, [this] { editFont(FontName); });
    connect(m_fontName->lineEdit(), &QLineEdit::editingFinished, this, [this] { editFont(FontName); });
    connect(m_fontHeight, &QDoubleSpinBox::valueChanged, this, [this] { editFont(FontHeight); });
    connect(m_bold, &QCheckBox::toggled, this, [this] { editFont(FontBold); });
    connect(m_italic, &QCheckBox::toggled, this, [this] { editFont(FontItalic); });
    connect(m_underline, &QCheckBox::toggled, this, [this] { editFont(FontUnderline); });
    connect(m_hAlign, &QComboBox::activated, this, [this] { editAlignment(AlignHorizontal); });
    connect(m_vAlign, &QComboBox::activated, this, [this] { editAlignment(AlignVertical); });
    connect(m_wordWrap, &QCheckBox::toggled, this, [this] { editAlignment(AlignWrap); });

    // Frame and fill.
    m_gbFrame = group(QStringLiteral("gbFrame"), QStringLiteral("Bingkai dan Isi"));
    auto *frame = new QFormLayout(m_gbFrame);
    auto *sides = new QHBoxLayout;
    m_frameLeft = new QCheckBox(QStringLiteral("Kiri"), m_gbFrame);
    m_frameLeft->setObjectName(QStringLiteral("chFrameLeft"));
    m_frameRight = new QCheckBox(QStringLiteral("Kanan"), m_gbFrame);
    m_frameRight->setObjectName(QStringLiteral("chFrameRight"));
    m_frameTop = new QCheckBox(QStringLiteral("Atas"), m_gbFrame);
    m_frameTop->setObjectName(QStringLiteral("chFrameTop"));
    m_frameBottom = new QCheckBox(QStringLiteral("Bawah"), m_gbFrame);
    m_frameBottom->setObjectName(QStringLiteral("chFrameBottom"));
    // Each box captures its ReportFrame side value, which editFrame uses as the bit to set or
    // clear.
    for (auto [box, side] :
         {std::pair{m_frameLeft, int(ReportFrame::Left)}, std::pair{m_frameRight, int(ReportFrame::Right)},
          std::pair{m_frameTop, int(ReportFrame::Top)}, std::pair{m_frameBottom, int(ReportFrame::Bottom)}}) {
        sides->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, side = side] { editFrame(side); });
    }
    frame->addRow(QStringLiteral("Sisi"), sides);
    m_frameWidth = spin(QStringLiteral("edFrameWidth"), 2, 0, 50, m_gbFrame);
    m_frameWidth->setSingleStep(0.5);
    m_frameWidth->setSuffix(QStringLiteral(" px"));
    frame->addRow(QStringLiteral("Tebal garis"), m_frameWidth);
    // 0 is not used as a side here, so editFrame reads it as a width change.
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this] { editFrame(0); });
    m_frameColor = new QPushButton(QStringLiteral("Warna..."), m_gbFrame);
    m_frameColor->setObjectName(QStringLiteral("btFrameColor"));
    frame->addRow(QStringLiteral("Warna garis"), m_frameColor);
    connect(m_frameColor, &QPushButton::clicked, this, [this] { pickColor(false); });
    auto *fillRow = new QHBoxLayout;
    m_fillNone = new QCheckBox(QStringLiteral("Transparan"), m_gbFrame);
    m_fillNone->setObjectName(QStringLiteral("chFillNone"));
    m_fillColor = new QPushButton(QStringLiteral("Warna..."), m_gbFrame);
    m_fillColor->setObjectName(QStringLiteral("btFillColor"));
    fillRow->addWidget(m_fillNone);
    fillRow->addWidget(m_fillColor);
    frame->addRow(QStringLiteral("Isi"), fillRow);
    connect(m_fillNone, &QCheckBox::toggled, this, &DesignerProperties::editFillNone);
    connect(m_fillColor, &QPushButton::clicked, this, [this] { pickColor(true); });

    // QR code.
    m_gbQr = group(QStringLiteral("gbQr"), QStringLiteral("QR Code"));
    auto *qr = new QFormLayout(m_gbQr);
    m_qrField = new QComboBox(m_gbQr);
    m_qrField->setObjectName(QStringLiteral("cbQrField"));
    m_qrField->addItem(textItem);
    m_qrField->addItems(fields);
    qr->addRow(QStringLiteral("Sumber"), m_qrField);
    m_qrText = new QLineEdit(m_gbQr);
    m_qrText->setObjectName(QStringLiteral("edQrText"));
    qr->addRow(QStringLiteral("Teks"), m_qrText);
    m_qrLevel = new QComboBox(m_gbQr);
    m_qrLevel->setObjectName(QStringLiteral("cbQrLevel"));
    m_qrLevel->addItems({QStringLiteral("L (7%)"), QStringLiteral("M (15%)"), QStringLiteral("Q (25%)"),
                         QStringLiteral("H (30%)")});
    qr->addRow(QStringLiteral("Koreksi galat"), m_qrLevel);
    connect(m_qrField, &QComboBox::activated, this, &DesignerProperties::editQrSource);
    connect(m_qrText, &QLineEdit::editingFinished, this, &DesignerProperties::editQrText);
    connect(m_qrLevel, &QComboBox::activated, this, &DesignerProperties::editQrLevel);

    // Picture.
    m_gbPicture = group(QStringLiteral("gbPicture"), QStringLiteral("Gambar"));
    auto *pic = new QVBoxLayout(m_gbPicture);
    m_loadPicture = new QPushButton(QStringLiteral("Muat Gambar..."), m_gbPicture);
    m_loadPicture->setObjectName(QStringLiteral("btLoadPicture"));
    m_stretched = new QCheckBox(QStringLiteral("Direntang"), m_gbPicture);
    m_stretched->setObjectName(QStringLiteral("chStretched"));
    m_keepAspect = new QCheckBox(QStringLiteral("Jaga perbandingan"), m_gbPicture);
    m_keepAspect->setObjectName(QStringLiteral("chKeepAspect"));
    pic->addWidget(m_loadPicture);
    pic->addWidget(m_stretched);
    pic->addWidget(m_keepAspect);
    connect(m_loadPicture, &QPushButton::clicked, this, &DesignerProperties::loadPicture);
    connect(m_stretched, &QCheckBox::toggled, this, &DesignerProperties::editPictureFlags);
    connect(m_keepAspect, &QCheckBox::toggled, this, &DesignerProperties::editPictureFlags);

    // Shape.
    m_gbShape = group(QStringLiteral("gbShape"), QStringLiteral("Bentuk"));
    auto *shape = new QFormLayout(m_gbShape);
    m_shape = new QComboBox(m_gbShape);
    m_shape->setObjectName(QStringLiteral("cbShape"));
    m_shape->addItems({QStringLiteral("Persegi"), QStringLiteral("Persegi bulat"), QStringLiteral("Elips"),
                       QStringLiteral("Segitiga"), QStringLiteral("Belah ketupat"),
                       QStringLiteral("Diagonal 1"), QStringLiteral("Diagonal 2")});
    shape->addRow(QStringLiteral("Bentuk"), m_shape);
    connect(m_shape, &QComboBox::activated, this, &DesignerProperties::editShape);

    // Band.
    m_gbBand = group(QStringLiteral("gbBand"), QStringLiteral("Band"));
    auto *band = new QFormLayout(m_gbBand);
    m_bandHeight = lengthRow(band, QStringLiteral("Tinggi"), QStringLiteral("BandHeight"));
    connect(m_bandHeight.mm, &QDoubleSpinBox::valueChanged, this,
            [this](double mm) { editBandHeight(mm * reportPixelsPerMm); });
    // The px box passes its value straight to editBandHeight; the mm box is converted first.
    connect(m_bandHeight.px, &QDoubleSpinBox::valueChanged, this, &DesignerProperties::editBandHeight);

    // Page.
    m_gbPage = group(QStringLiteral("gbPage"), QStringLiteral("Halaman (mm)"));
    auto *page = new QFormLayout(m_gbPage);
    m_paperWidth = spin(QStringLiteral("edPaperWidth"), 2, 10, 5000, m_gbPage);
    m_paperHeight = spin(QStringLiteral("edPaperHeight"), 2, 10, 100000, m_gbPage);
    m_marginLeft = spin(QStringLiteral("edMarginLeft"), 2, 0, 1000, m_gbPage);
    m_marginRight = spin(QStringLiteral("edMarginRight"), 2, 0, 1000, m_gbPage);
    m_marginTop = spin(QStringLiteral("edMarginTop"), 2, 0, 1000, m_gbPage);
    m_marginBottom = spin(QStringLiteral("edMarginBottom"), 2, 0, 1000, m_gbPage);
    page->addRow(QStringLiteral("Lebar kertas"), m_paperWidth);
    page->addRow(QStringLiteral("Tinggi kertas"), m_paperHeight);
    page->addRow(QStringLiteral("Margin kiri"), m_marginLeft);
    page->addRow(QStringLiteral("Margin kanan"), m_marginRight);
    page->addRow(QStringLiteral("Margin atas"), m_marginTop);
    page->addRow(QStringLiteral("Margin bawah"), m_marginBottom);
    // Every page box calls the same slot, which compares all six with the page, so one call writes
    // every value that differs.
    for (QDoubleSpinBox *s :
         {m_paperWidth, m_paperHeight, m_marginLeft, m_marginRight, m_marginTop, m_marginBottom})
        connect(s, &QDoubleSpinBox::valueChanged, this, &DesignerProperties::editPage);

    for (QGroupBox *g :
         {m_gbGeometry, m_gbText, m_gbFont, m_gbFrame, m_gbQr, m_gbPicture, m_gbShape, m_gbBand, m_gbPage})
        layout->addWidget(g);
    layout->addStretch(1);

    // Reloads on every selection change, and once now so the first state is shown.
    connect(scene, &DesignerScene::selectedNodesChanged, this, &DesignerProperties::reload);
    reload();
}

DesignerProperties::~DesignerProperties()
{
    // The boxes are destroyed after this body; one that has the focus then reports editing
    // finished, and its edit would reach a scene and document that are already gone.
    m_qrText->disconnect(this);
    m_fontName->lineEdit()->disconnect(this);
}

void DesignerProperties::commitPending()
{
    // A number box keeps typed text apart from its value until it is interpreted; reading the
    // text moves it into the value and the valueChanged edit applies it.
    for (QDoubleSpinBox *s : findChildren<QDoubleSpinBox *>())
        s->interpretText();
    // The modified mark is cleared before the edit, so a repeated call does not apply the same
    // text again.
    if (m_qrText->isModified()) {
        m_qrText->setModified(false);
        editQrText();
    }
    // The font box completes as it is typed into, which clears the line's modified mark.
    if (m_fontName->currentText() != m_shownFontName)
        editFont(FontName);
}

QGroupBox *DesignerProperties::group(const QString &name, const QString &title)
{
    auto *g = new QGroupBox(title, this);
    g->setObjectName(name);
    return g;
}

DesignerProperties::LengthPair DesignerProperties::lengthRow(QFormLayout *form, const QString &label,
                                                             const QString &name)
{
    LengthPair pair;
    // mm boxes show 2 decimals and px boxes 4; both ranges allow negative positions.
    pair.mm = spin(QStringLiteral("ed%1Mm").arg(name), 2, -100000, 100000, this);
    pair.mm->setSuffix(QStringLiteral(" mm"));
    pair.px = spin(QStringLiteral("ed%1Px").arg(name), 4, -400000, 400000, this);
    pair.px->setSuffix(QStringLiteral(" px"));
    auto *row = new QHBoxLayout;
    row->addWidget(pair.mm);
    row->addWidget(pair.px);
    form->addRow(label, row);
    return pair;
}

// px is the value kept; mm is derived as px / reportPixelsPerMm.
void DesignerProperties::setLength(const LengthPair &pair, double px)
{
    setSpin(pair.px, px);
    setSpin(pair.mm, px / reportPixelsPerMm);
}

// With data set X and field Y, this gives [X."Y"].
QString DesignerProperties::fieldExpression(const QString &field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(reportDataSetName(), field);
}

// Null when the scene has no item for the node; callers skip such nodes.
const ReportObjectDef *DesignerProperties::defOf(const ReportNode *node) const
{
    DesignerObjectItem *item = m_scene->itemFor(node);
    return item ? &item->def() : nullptr;
}

// Keeps the scene's selection order, so the first match is what reload shows for that kind.
QList<const ReportNode *> DesignerProperties::selectedOf(ReportObjectKind kind) const
{
    QList<const ReportNode *> out;
    for (const ReportNode *n : m_scene->selectedNodes()) {
        const ReportObjectDef *def = defOf(n);
        if (def && def->kind == kind)
            out.append(n);
    }
    return out;
}

// m_loading stays true for the whole reload, because setChecked and setSpin emit signals the edit
// slots would otherwise act on.
void DesignerProperties::reload()
{
    m_loading = true;
    const QList<const ReportNode *> nodes = m_scene->selectedNodes();
    const ReportNode *band = m_scene->selectedBand();
    const ReportPageDef *page = m_scene->pageDef();
    // Geometry, text and data source act only on a single selected node; with several selected,
    // m_current is null.
    m_current = nodes.size() == 1 ? nodes.first() : nullptr;
    // The first selected node's definition drives the title and the frame group.
    const ReportObjectDef *def = nodes.isEmpty() ? nullptr : defOf(nodes.first());

    bool anyMemo = false, anyQr = false, anyPicture = false, anyShape = false;
    for (const ReportNode *n : nodes) {
        if (const ReportObjectDef *d = defOf(n)) {
            anyMemo = anyMemo || d->kind == ReportObjectKind::Memo;
            anyQr = anyQr || d->kind == ReportObjectKind::QrCode;
            anyPicture = anyPicture || d->kind == ReportObjectKind::Picture;
            anyShape = anyShape || d->kind == ReportObjectKind::Shape;
        }
    }
    showTitle(int(nodes.size()), def, band, page);

    m_gbGeometry->setVisible(m_current != nullptr);
    if (m_current && def) {
        setLength(m_left, def->rect.left());
        setLength(m_top, def->rect.top());
        setLength(m_width, def->rect.width());
        setLength(m_height, def->rect.height());
    }

    // With mixed kinds selected, the first memo in selection order supplies the font values.
    const ReportObjectDef *memo = nullptr;
    for (const ReportNode *n : nodes)
        if (!memo && defOf(n) && hasText(defOf(n)->kind))
            memo = defOf(n);
    const bool oneMemo = m_current && def && def->kind == ReportObjectKind::Memo;
    m_gbText->setVisible(oneMemo);
    if (oneMemo)
        showMemoText();

    m_gbFont->setVisible(anyMemo);
    if (memo)
        showFont(*memo);

    // Frame values shown come from the first selected node even when several are selected.
    m_gbFrame->setVisible(def != nullptr);
    if (def)
        showFrame(*def);

    m_gbQr->setVisible(anyQr);
    const QList<const ReportNode *> qrs = selectedOf(ReportObjectKind::QrCode);
    if (!qrs.isEmpty())
        showQrCode(qrs.first());

    m_gbPicture->setVisible(anyPicture);
    const QList<const ReportNode *> pictures = selectedOf(ReportObjectKind::Picture);
    // The picture flags come from the first picture; loading an image is enabled only when exactly
    // one picture is selected.
    if (!pictures.isEmpty()) {
        const ReportObjectDef *p = defOf(pictures.first());
        setChecked(m_stretched, p->stretched);
        setChecked(m_keepAspect, p->keepAspectRatio);
        m_loadPicture->setEnabled(pictures.size() == 1);
    }

    m_gbShape->setVisible(anyShape);
    const QList<const ReportNode *> shapes = selectedOf(ReportObjectKind::Shape);
    if (!shapes.isEmpty())
        setCombo(m_shape, int(defOf(shapes.first())->shape));

    m_gbBand->setVisible(band != nullptr);
    if (band)
        setLength(m_bandHeight, band->number(QStringLiteral("Height")));

    // The page group shows only when nothing is selected and no band is chosen, but its boxes are
    // refreshed whenever a page exists.
    m_gbPage->setVisible(nodes.isEmpty() && !band && page);
    if (page)
        showPage(*page);
    m_shownFontName = m_fontName->currentText();
    m_loading = false;
}

void DesignerProperties::showTitle(int selected, const ReportObjectDef *def, const ReportNode *band,
                                   const ReportPageDef *page)
{
    // Title order: selected objects first, then the band, then the page.
    if (selected > 0)
        m_title->setText(selected == 1 ? QStringLiteral("%1 (%2)").arg(def ? def->name : QString(),
                                                                       def ? def->element : QString())
                                       : QStringLiteral("%1 objek dipilih").arg(selected));
    else if (band)
        m_title->setText(QStringLiteral("Band %1 (%2)").arg(band->objectName(), band->name()));
    else
        m_title->setText(page ? QStringLiteral("Halaman %1").arg(page->name)
                              : QStringLiteral("Tidak ada halaman"));
}

void DesignerProperties::showMemoText()
{
    const QString field = m_current->attribute(QStringLiteral("DataField")).trimmed();
    // A memo counts as bound only when it names both a field and a data set; a field alone leaves
    // the text editable.
    const bool bound =
        !field.isEmpty() &&
        !m_current->attribute(QStringLiteral("DataSetName"), m_current->attribute(QStringLiteral("DataSet")))
             .trimmed()
             .isEmpty();
    int index = bound ? m_dataField->findText(field) : 0;
    // A field that is not in the list is added to the combo so it can be shown, and it stays there
    // for later reloads.
    if (bound && index < 0) {
        m_dataField->addItem(field);
        index = m_dataField->count() - 1;
    }
    setCombo(m_dataField, index);
    // A bound memo shows its field expression; an unbound one shows its stored text with LF line
    // breaks.
    const QString shown = bound ? fieldExpression(field) : toEditorText(readMemoText(m_current));
    if (m_text->toPlainText() != shown)
        m_text->setPlainText(shown);
    // Bound text is read-only, and editText skips read-only text, so the expression shown is never
    // written back.
    m_text->setReadOnly(bound);
    m_insertField->setEnabled(!bound);
}

void DesignerProperties::showFont(const ReportObjectDef &memo)
{
    m_fontName->setCurrentText(memo.font.name);
    // editFont writes heights negated, so the magnitude is shown.
    setSpin(m_fontHeight, std::abs(memo.font.height));
    // Style bits as editFont uses them: 1 bold, 2 italic, 4 underline.
    setChecked(m_bold, memo.font.style & 1);
    setChecked(m_italic, memo.font.style & 2);
    setChecked(m_underline, memo.font.style & 4);
    const Qt::Alignment h = memo.hAlign;
    // Any alignment other than centre, right or justify shows as index 0.
    setCombo(m_hAlign, h == Qt::AlignHCenter ? 1 : h == Qt::AlignRight ? 2 : h == Qt::AlignJustify ? 3 : 0);
    const Qt::Alignment v = memo.vAlign;
    setCombo(m_vAlign, v == Qt::AlignVCenter ? 1 : v == Qt::AlignBottom ? 2 : 0);
    setChecked(m_wordWrap, memo.wordWrap);
}

void DesignerProperties::showFrame(const ReportObjectDef &def)
{
    setChecked(m_frameLeft, def.frame.typ & ReportFrame::Left);
    setChecked(m_frameRight, def.frame.typ & ReportFrame::Right);
    setChecked(m_frameTop, def.frame.typ & ReportFrame::Top);
    setChecked(m_frameBottom, def.frame.typ & ReportFrame::Bottom);
    setSpin(m_frameWidth, def.frame.width);
    setSwatch(m_frameColor, def.frame.color);
    const bool line = def.kind == ReportObjectKind::Line;
    // A line's Color is not painted: its colour is the frame's.
    const QColor fill = line ? QColor() : def.fill;
    setChecked(m_fillNone, !fill.isValid());
    setSwatch(m_fillColor, fill);
    // The fill controls are disabled for a line because editFillNone and pickColor skip lines for
    // fill.
    m_fillNone->setEnabled(!line);
    m_fillColor->setEnabled(!line);
}

void DesignerProperties::showQrCode(const ReportNode *q)
{
    const QString field = q->attribute(QStringLiteral("DataField")).trimmed();
    // An empty field selects the literal-text item; a field not in the list is added to the combo.
    int index = field.isEmpty() ? 0 : m_qrField->findText(field);
    if (index < 0) {
        m_qrField->addItem(field);
        index = m_qrField->count() - 1;
    }
    setCombo(m_qrField, index);
    const QString text = readQrText(q);
    if (m_qrText->text() != text)
        m_qrText->setText(text);
    // The text is editable only when no field is set, matching the check in editQrText.
    m_qrText->setEnabled(field.isEmpty());
    // The level's integer value is used as the combo index, in levelNames order.
    setCombo(m_qrLevel, int(defOf(q)->qrLevel));
}

void DesignerProperties::showPage(const ReportPageDef &page)
{
    setSpin(m_paperWidth, page.paperMm.width());
    setSpin(m_paperHeight, page.paperMm.height());
    setSpin(m_marginLeft, page.marginsMm.left());
    setSpin(m_marginRight, page.marginsMm.right());
    setSpin(m_marginTop, page.marginsMm.top());
    setSpin(m_marginBottom, page.marginsMm.bottom());
}

// Changes made by reload are dropped here. The result of setAttributes is not used, so an edit
// that changes nothing passes quietly.
void DesignerProperties::apply(const QString &text, const QList<DesignerAttributeChange> &changes, int merge)
{
    if (m_loading)
        return;
    m_doc->setAttributes(text, changes, merge);
}

void DesignerProperties::editGeometry(const QString &attribute, double px)
{
    if (m_loading || !m_current)
        return;
    // Numbers are compared instead of strings, so "10" and "10.0" count as equal and push no
    // command.
    if (std::fabs(m_current->number(attribute) - px) < 1e-6)
        return;
    const ReportObjectDef *def = defOf(m_current);
    // Width and height are never negative; non-line objects are at least 1 px, while a line may
    // have 0 in one direction. Width -5 gives 1 on a memo and 0 on a line.
    if ((attribute == QLatin1String("Width") || attribute == QLatin1String("Height")) && px < 0)
        px = 0;
    if (def && def->kind != ReportObjectKind::Line &&
        (attribute == QLatin1String("Width") || attribute == QLatin1String("Height")))
        px = qMax(1.0, px);
    // No merge kind is given, so each committed value is its own undo step.
    apply(QStringLiteral("Ubah %1").arg(attribute), {{m_current, attribute, m_doc->formatNumber(px)}});
}

void DesignerProperties::editText()
{
    if (m_loading || !m_current || m_text->isReadOnly())
        return;
    // The editor text is turned back into CRLF form before it is compared with the stored text, so
    // a reload's setPlainText makes no edit.
    const QString text = toFileText(m_text->toPlainText());
    if (text == readMemoText(m_current))
        return;
    // MergeTyping merges successive keystrokes on the same node and attribute into one undo step.
    apply(QStringLiteral("Ubah teks %1").arg(m_current->objectName()),
          {{m_current, memoTextAttribute(m_current), storedMemoText(m_current, text)}},
          DesignerDocument::MergeTyping);
}

void DesignerProperties::insertField()
{
    // Nothing is inserted into bound text or when no field is chosen.
    if (!m_current || m_text->isReadOnly() || m_field->currentText().isEmpty())
        return;
    // The insertion fires textChanged, so editText records it as a normal typing edit.
    m_text->insertPlainText(fieldExpression(m_field->currentText()));
    m_text->setFocus();
}

void DesignerProperties::editDataField(int index)
{
    if (m_loading || !m_current)
        return;
    QList<DesignerAttributeChange> changes;
    const QString oldField = m_current->attribute(QStringLiteral("DataField")).trimmed();
    // Unbinding removes DataField and leaves the data set attributes as they are. If the memo had
    // no text, the old field's expression is written, so the memo keeps showing it.
    if (index <= 0) {
        changes.append({m_current, QStringLiteral("DataField"), std::nullopt});
        // The text shows what the memo showed while it was bound.
        if (!oldField.isEmpty() && readMemoText(m_current).isEmpty())
            changes.append({m_current, memoTextAttribute(m_current),
                            storedMemoText(m_current, fieldExpression(oldField))});
    } else {
        // Binding writes the field and both data set attributes, the ones showMemoText checks for
        // a binding.
        changes.append({m_current, QStringLiteral("DataField"), m_dataField->itemText(index)});
        changes.append({m_current, QStringLiteral("DataSet"), reportDataSetName()});
        changes.append({m_current, QStringLiteral("DataSetName"), reportDataSetName()});
    }
    apply(QStringLiteral("Ubah sumber %1").arg(m_current->objectName()), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editFont(int part)
{
    if (m_loading)
        return;
    // An empty font name is ignored only for a name change; other font parts still apply.
    const QString name = m_fontName->currentText().trimmed();
    if (part == FontName && name.isEmpty())
        return;
    QList<DesignerAttributeChange> changes;
    for (const ReportNode *n : selectedOf(ReportObjectKind::Memo)) {
        const ReportObjectDef *d = defOf(n);
        // A memo with its band's font gets that font written out before the one change.
        const bool inherited = n->boolean(QStringLiteral("ParentFont"), true);
        // To stop inheriting, ParentFont is set to False and every font part is written out below,
        // not only the changed one.
        if (inherited) {
            changes.append({n, QStringLiteral("ParentFont"), QStringLiteral("False")});
            // An existing Font.Charset is kept; one is added only when missing.
            if (!n->hasAttribute(QStringLiteral("Font.Charset")))
                changes.append({n, QStringLiteral("Font.Charset"), QStringLiteral("1")});
            changes.append({n, QStringLiteral("Font.Color"), designerColorValue(d->font.color)});
        }
        QString fontName = d->font.name;
        int height = d->font.height;
        int style = d->font.style;
        switch (part) {
        case FontName:
            fontName = name;
            break;
        case FontHeight:
            // The height is stored negated: 12 in the box is written as "-12".
            height = -qRound(m_fontHeight->value());
            break;
        case FontBold:
            // Only that style bit changes: style 3 with bold unchecked becomes 2.
            style = m_bold->isChecked() ? style | 1 : style & ~1;
            break;
        case FontItalic:
            style = m_italic->isChecked() ? style | 2 : style & ~2;
            break;
        case FontUnderline:
            style = m_underline->isChecked() ? style | 4 : style & ~4;
            break;
        }
        // Unless the font was inherited, only parts that differ are written.
        if (inherited || fontName != d->font.name)
            changes.append({n, QStringLiteral("Font.Name"), fontName});
        if (inherited || height != d->font.height)
            changes.append({n, QStringLiteral("Font.Height"), QString::number(height)});
        if (inherited || style != d->font.style)
            changes.append({n, QStringLiteral("Font.Style"), QString::number(style)});
    }
    // The default merge kind is NoMerge, so each font change is its own undo step.
    apply(QStringLiteral("Ubah huruf"), changes);
}

void DesignerProperties::editAlignment(int part)
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    for (const ReportNode *n : selectedOf(ReportObjectKind::Memo)) {
        // Only the part that was changed is written, and only when it differs from the default or
        // the memo already has it.
        if (part == AlignHorizontal)
            changeWithDefault(&changes, n, QStringLiteral("HAlign"),
                              hAlignNames().value(m_hAlign->currentIndex()), QStringLiteral("haLeft"));
        else if (part == AlignVertical)
            changeWithDefault(&changes, n, QStringLiteral("VAlign"),
                              vAlignNames().value(m_vAlign->currentIndex()), QStringLiteral("vaTop"));
        else
            changeWithDefault(&changes, n, QStringLiteral("WordWrap"),
                              m_wordWrap->isChecked() ? QStringLiteral("True") : QStringLiteral("False"),
                              QStringLiteral("True"));
    }
    apply(QStringLiteral("Ubah perataan"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editFrame(int side)
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    // Applies to every selected node that has a definition, not only one kind.
    for (const ReportNode *n : m_scene->selectedNodes()) {
        const ReportObjectDef *d = defOf(n);
        if (!d)
            continue;
        if (side == 0) {
            // Width also applies to lines; with MergeProperty, repeated width steps on the same
            // nodes merge into one undo step.
            if (std::fabs(d->frame.width - m_frameWidth->value()) > 1e-9)
                changes.append(
                    {n, QStringLiteral("Frame.Width"), m_doc->formatNumber(m_frameWidth->value())});
            continue;
        }
        // Which side a line has decides whether it runs across or down: lines keep theirs.
        if (d->kind == ReportObjectKind::Line)
            continue;
        // The side's checkbox decides whether its bit is set or cleared.
        const bool on = (side == ReportFrame::Left    ? m_frameLeft
                         : side == ReportFrame::Right ? m_frameRight
                         : side == ReportFrame::Top   ? m_frameTop
                                                      : m_frameBottom)
                            ->isChecked();
        // Each node's own Frame.Typ is changed, so in a mixed selection the other sides keep their
        // states.
        const int typ = on ? d->frame.typ | side : d->frame.typ & ~side;
        changeWithDefault(&changes, n, QStringLiteral("Frame.Typ"), QString::number(typ),
                          QStringLiteral("0"));
    }
    // Width edits merge with each other; side toggles do not.
    apply(QStringLiteral("Ubah bingkai"), changes,
          side == 0 ? DesignerDocument::MergeProperty : DesignerDocument::NoMerge);
}

void DesignerProperties::pickColor(bool fill)
{
    QPushButton *button = fill ? m_fillColor : m_frameColor;
    // The dialog starts from the swatch colour, or white when there is none; a cancelled dialog
    // gives an invalid colour and nothing changes.
    const QColor start = button->property("color").value<QColor>();
    const QColor color =
        QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), this,
                               fill ? QStringLiteral("Warna Isi") : QStringLiteral("Warna Garis"));
    if (!color.isValid())
        return;
    QList<DesignerAttributeChange> changes;
    for (const ReportNode *n : m_scene->selectedNodes()) {
        const ReportObjectDef *d = defOf(n);
        // A fill colour skips lines; a frame colour is applied to lines too.
        if (!d || (fill && d->kind == ReportObjectKind::Line))
            continue;
        changes.append(
            {n, fill ? fillAttribute(n) : QStringLiteral("Frame.Color"), designerColorValue(color)});
    }
    apply(fill ? QStringLiteral("Ubah warna isi") : QStringLiteral("Ubah warna garis"), changes,
          DesignerDocument::NoMerge);
}

void DesignerProperties::editFillNone(bool none)
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    for (const ReportNode *n : m_scene->selectedNodes()) {
        const ReportObjectDef *d = defOf(n);
        if (!d || d->kind == ReportObjectKind::Line)
            continue;
        // Switching to no fill changes only nodes that have a fill. Switching back gives white
        // only to nodes without one; existing colours are kept.
        if (none) {
            if (d->fill.isValid())
                changes.append({n, fillAttribute(n), designerColorValue(QColor())});
        } else if (!d->fill.isValid()) {
            changes.append({n, fillAttribute(n), designerColorValue(Qt::white)});
        }
    }
    apply(QStringLiteral("Ubah isi"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editQrSource(int index)
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    for (const ReportNode *n : selectedOf(ReportObjectKind::QrCode)) {
        // Choosing literal text removes DataField only; the stored QR text stays.
        if (index <= 0) {
            changes.append({n, QStringLiteral("DataField"), std::nullopt});
        } else {
            changes.append({n, QStringLiteral("DataField"), m_qrField->itemText(index)});
            changes.append({n, QStringLiteral("DataSet"), reportDataSetName()});
            changes.append({n, QStringLiteral("DataSetName"), reportDataSetName()});
        }
    }
    apply(QStringLiteral("Ubah sumber QR"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editQrText()
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    // Bound QR codes and ones that already show this text are skipped. The text goes into
    // whichever attribute carries it, hex-encoded for HexData.
    for (const ReportNode *n : selectedOf(ReportObjectKind::QrCode))
        if (n->attribute(QStringLiteral("DataField")).trimmed().isEmpty() &&
            readQrText(n) != m_qrText->text())
            changes.append({n, qrTextAttribute(n), storedQrText(n, m_qrText->text())});
    apply(QStringLiteral("Ubah teks QR"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editQrLevel(int index)
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    // The chosen level is written to every selected QR code, whatever its current value.
    for (const ReportNode *n : selectedOf(ReportObjectKind::QrCode))
        changes.append({n, QStringLiteral("BarProperties.ErrorLevels"), levelNames().value(index)});
    apply(QStringLiteral("Ubah tingkat koreksi QR"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::loadPicture()
{
    const QList<const ReportNode *> pictures = selectedOf(ReportObjectKind::Picture);
    // Loading works on exactly one picture.
    if (pictures.size() != 1)
        return;
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Muat Gambar"), QString(),
                                     QStringLiteral("Gambar (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty())
        return;
    // The file is read with QImage; a null image shows a warning, and nothing is written.
    const QImage image(file);
    if (image.isNull()) {
        QMessageBox::warning(this, QStringLiteral("Gambar"),
                             QStringLiteral("Gambar tidak dapat dibaca: %1").arg(file));
        return;
    }
    // The image is stored encoded by reportEncodePicture in Picture.PropData, as one undo step.
    apply(QStringLiteral("Muat gambar"),
          {{pictures.first(), QStringLiteral("Picture.PropData"), reportEncodePicture(image)}},
          DesignerDocument::NoMerge);
}

void DesignerProperties::editPictureFlags()
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    // Both flags are offered on either toggle; setAttributes drops the one that is unchanged.
    for (const ReportNode *n : selectedOf(ReportObjectKind::Picture)) {
        changeWithDefault(&changes, n, QStringLiteral("Stretched"),
                          m_stretched->isChecked() ? QStringLiteral("True") : QStringLiteral("False"),
                          QStringLiteral("True"));
        changeWithDefault(&changes, n, QStringLiteral("KeepAspectRatio"),
                          m_keepAspect->isChecked() ? QStringLiteral("True") : QStringLiteral("False"),
                          QStringLiteral("True"));
    }
    apply(QStringLiteral("Ubah gambar"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editShape(int index)
{
    if (m_loading)
        return;
    QList<DesignerAttributeChange> changes;
    // The default skRectangle is written only when the element already has a Shape.
    for (const ReportNode *n : selectedOf(ReportObjectKind::Shape))
        changeWithDefault(&changes, n, QStringLiteral("Shape"), shapeNames().value(index),
                          QStringLiteral("skRectangle"));
    apply(QStringLiteral("Ubah bentuk"), changes, DesignerDocument::NoMerge);
}

void DesignerProperties::editBandHeight(double px)
{
    const ReportNode *band = m_scene->selectedBand();
    const ReportPageDef *page = m_scene->pageDef();
    // Negative heights are ignored, and so are edits without a selected band and page.
    if (m_loading || !band || !page || px < 0)
        return;
    const double delta = px - band->number(QStringLiteral("Height"));
    if (std::fabs(delta) < 1e-6)
        return;
    QList<DesignerAttributeChange> changes{{band, QStringLiteral("Height"), m_doc->formatNumber(px)}};
    // The bands below move with the band's foot, as they are stacked in the designer; their
    // order, which is what printing goes by, stays the same.
    const double top = band->number(QStringLiteral("Top"));
    // Bands below move by the same delta: Height 50→70 on a band at Top 100 moves a band at Top
    // 150 to 170.
    for (const ReportBandDef &b : page->bands)
        if (b.node != band && b.top > top)
            changes.append({b.node, QStringLiteral("Top"), m_doc->formatNumber(b.top + delta)});
    apply(QStringLiteral("Ubah tinggi band %1").arg(band->objectName()), changes);
}

void DesignerProperties::editPage()
{
    const ReportPageDef *page = m_scene->pageDef();
    if (m_loading || !page)
        return;
    const ReportNode *n = page->node;
    QList<DesignerAttributeChange> changes;
    auto number = [&](const QString &attr, double current, double value) {
        if (std::fabs(current - value) > 1e-6)
            changes.append({n, attr, m_doc->formatNumber(value)});
    };
    number(QStringLiteral("PaperWidth"), page->paperMm.width(), m_paperWidth->value());
    number(QStringLiteral("PaperHeight"), page->paperMm.height(), m_paperHeight->value());
    number(QStringLiteral("LeftMargin"), page->marginsMm.left(), m_marginLeft->value());
    number(QStringLiteral("RightMargin"), page->marginsMm.right(), m_marginRight->value());
    number(QStringLiteral("TopMargin"), page->marginsMm.top(), m_marginTop->value());
    number(QStringLiteral("BottomMargin"), page->marginsMm.bottom(), m_marginBottom->value());
    if (changes.isEmpty())
        return;
    // When the paper size changes, PaperSize is also written, with a fixed value.
    const bool paper = std::fabs(page->paperMm.width() - m_paperWidth->value()) > 1e-6 ||
                       std::fabs(page->paperMm.height() - m_paperHeight->value()) > 1e-6;
    // The fixed PaperSize value goes with any change of paper width or height; margin-only edits
    // leave PaperSize alone.
    if (paper)
        changes.append({n, QStringLiteral("PaperSize"), QStringLiteral("256")});
    // Bands span the paper between the side margins.
    const double bandWidth =
        (m_paperWidth->value() - m_marginLeft->value() - m_marginRight->value()) * reportPixelsPerMm;
    // The band width follows the paper and side margins, e.g. 210 mm paper with 10 mm margins
    // gives 190 mm in pixels; only bands that already have Width are updated.
    if (std::fabs(bandWidth - page->bandWidthPx()) > 1e-6)
        for (const ReportBandDef &b : page->bands)
            if (b.node->hasAttribute(QStringLiteral("Width")))
                changes.append({b.node, QStringLiteral("Width"), m_doc->formatNumber(bandWidth)});
    apply(QStringLiteral("Ubah halaman"), changes);
}

} // namespace pbb
