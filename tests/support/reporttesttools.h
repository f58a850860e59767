#pragma once

// Reading printed PDFs back with the poppler and zbar command-line tools.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace pbb::test {

/// Output of a tool; fails the test (empty result) when it cannot run or exits non-zero.
inline QByteArray runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish", qPrintable(program));
        return {};
    }
    if (p.exitCode() != 0 && program != QLatin1String("zbarimg"))
        qWarning("%s: %s", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

/// One word pdftotext found, with its box in points from the page's top-left corner.
struct PdfWord
{
    int page = 0; // 1-based
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline QList<PdfWord> pdfWords(const QString &pdf)
{
    QList<PdfWord> out;
    const QByteArray html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QXmlStreamReader r(html);
    int page = 0;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("page"))
            ++page;
        else if (r.name() == QLatin1String("word")) {
            PdfWord w;
            w.page = page;
            const auto a = r.attributes();
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.yMin = a.value(QLatin1String("yMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.yMax = a.value(QLatin1String("yMax")).toDouble();
            w.text = r.readElementText();
            out.append(w);
        }
    }
    return out;
}

/// The words of one page in reading order, joined by blanks (for "contains" checks).
inline QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
}

/// Every occurrence of a word.
inline QList<PdfWord> findWords(const QList<PdfWord> &words, const QString &text, int page = 0)
{
    QList<PdfWord> out;
    for (const PdfWord &w : words)
        if (w.text == text && (page == 0 || w.page == page))
            out.append(w);
    return out;
}

/// Page sizes in points, page by page.
inline QList<QSizeF> pdfPageSizes(const QString &pdf)
{
    const QString info = QString::fromUtf8(
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("9999"), pdf}));
    QList<QSizeF> out;
    static const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    auto it = re.globalMatch(info);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return out;
}

/// Every code zbarimg decodes in an image, as "TYPE:data" lines, sorted.
inline QStringList imageCodes(const QString &png)
{
    const QString out = QString::fromUtf8(runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}));
    QStringList codes = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

/// Every code zbarimg decodes on one page rendered at 150 dpi, as "TYPE:data" lines, sorted.
inline QStringList pdfCodes(const QString &pdf, int page = 1)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/p");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    return imageCodes(base + QStringLiteral(".png"));
}

/// The QR codes zbarimg decodes on one page rendered at 150 dpi.
inline QStringList pdfQrCodes(const QString &pdf, int page = 1)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/p");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    const QString out = QString::fromUtf8(
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), base + QStringLiteral(".png")}));
    QStringList codes;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("QR-Code:")))
            codes << line.mid(8);
    codes.sort();
    return codes;
}

/// A template's elements as canonical lines (depth, name, attributes sorted by name, text),
/// read with the plain XML reader: the yardstick for "saved unchanged".
inline QStringList canonicalXml(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    int depth = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            QStringList attrs;
            for (const auto &ns : r.namespaceDeclarations())
                attrs << QStringLiteral("xmlns:") + ns.prefix().toString() + QLatin1Char('=') +
                             ns.namespaceUri().toString();
            for (const auto &a : r.attributes())
                attrs << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            attrs.sort();
            out << QString::number(depth) + QLatin1Char(' ') + r.qualifiedName().toString() +
                       QLatin1Char(' ') + attrs.join(QLatin1Char('|'));
            ++depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        } else if (t == QXmlStreamReader::Characters && !r.isWhitespace()) {
            out << QString::number(depth) + QStringLiteral(" #text ") + r.text().toString();
        }
    }
    if (r.hasError())
        out << QStringLiteral("ERROR ") + r.errorString();
    return out;
}

} // namespace pbb::test
