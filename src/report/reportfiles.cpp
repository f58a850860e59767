/*
 * Maps a print option and paper model to a template file name and a path, and supplies the default
 * names, the built-in resource location, the missing-template message and the first page's height.
 * Option and model are trimmed before matching.
 */
#include "reportfiles.h"

namespace pbb {

QString reportTemplateFileName(const QString &optionIn, const QString &paperModelIn)
{
    const QString option = optionIn.trimmed().toUpper();
    const QString model = paperModelIn.trimmed();
    // The option is upper-cased, but the model is only compared case-insensitively with "Model 2";
    // a bare "2" also selects the B templates.
    const bool model2 =
        model.compare(QLatin1String("Model 2"), Qt::CaseInsensitive) == 0 || model == QLatin1String("2");
    if (option == QLatin1String("DEMO"))
        return QStringLiteral("SPPT_DEMO.FR3");
    if (option == QLatin1String("TUNGGAL"))
        return model2 ? QStringLiteral("SPPT_1_B.FR3") : QStringLiteral("SPPT_1_A.FR3");
    if (option == QLatin1String("GANDA"))
        return model2 ? QStringLiteral("SPPT_2_B.FR3") : QStringLiteral("SPPT_2_A.FR3");
    return {};
}

QString reportTemplatePath(const QString &printFolder, const QString &option, const QString &paperModel)
{
    const QString name = reportTemplateFileName(option, paperModel);
    if (name.isEmpty())
        return {};
    QString folder = printFolder;
    // Every trailing slash or backslash is dropped, so "/data/print//" still gives
    // "/data/print/SPPT_1_A.FR3".
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QLatin1Char('/') + name;
}

QStringList reportDefaultTemplateNames()
{
    return {QStringLiteral("SPPT_1_A.FR3"), QStringLiteral("SPPT_1_B.FR3"), QStringLiteral("SPPT_2_A.FR3"),
            QStringLiteral("SPPT_2_B.FR3"), QStringLiteral("SPPT_DEMO.FR3")};
}

QString reportBuiltInTemplatePath(const QString &fileName)
{
    return QStringLiteral(":/templates/") + fileName;
}

QString reportMissingTemplateMessage()
{
    return QStringLiteral("File tidak ditemukan...\rMohon cek parameter...");
}

double reportSetSizeHeight(double rowHeightMm, int rowCount)
{
    // A row count of zero or less counts as one row.
    return rowHeightMm * qMax(1, rowCount);
}

} // namespace pbb
