#pragma once

// An office of the tests (TestEnv) handed to the program itself: what every table holds, and
// INI variants that point part of the configuration somewhere that fails.

#include "connection.h"
#include "ibmaster.h"
#include "programrun.h"
#include "sheetrows.h"
#include "testenv.h"

#include <QFile>
#include <QMap>

namespace pbb::test {

/// Row counts of every table of the local database and of the national schema.
inline QMap<QString, int> tableCounts(TestEnv &env)
{
    QMap<QString, int> counts;
    IBMaster &m = env.master();
    const Rows local = m.basdat().select(
        Statement{QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE "
                                 "RDB$SYSTEM_FLAG=0 AND RDB$VIEW_BLR IS NULL")});
    for (int i = 0; i < local.size(); ++i) {
        // Table names come from the catalogue, never from outside.
        const QString table = local.text(i, QStringLiteral("NAME"));
        counts[table] = m.basdat().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM ") + table}).toInt();
    }
    const Rows national = m.dbOra().select(Statement{QStringLiteral(
        "SELECT name AS NAME FROM PBB.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'")});
    for (int i = 0; i < national.size(); ++i) {
        const QString table = QStringLiteral("PBB.") + national.text(i, QStringLiteral("NAME"));
        counts[table] = m.dbOra().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM ") + table}).toInt();
    }
    return counts;
}

/// A copy of the office's INI with keys replaced (or added to their section), e.g.
/// {{"Database", "BASDAT", "/x/y.gdb"}}. Returns the path of the copy.
struct IniChange
{
    QString section, key, value;
};

inline QString writeIniVariant(TestEnv &env, const QString &name, const QList<IniChange> &changes)
{
    QFile in(env.iniPath());
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(env.iniPath()));
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    for (const IniChange &c : changes) {
        int section = int(lines.indexOf(QLatin1Char('[') + c.section + QLatin1Char(']')));
        if (section < 0) {
            lines << QLatin1Char('[') + c.section + QLatin1Char(']');
            section = int(lines.size()) - 1;
        }
        int at = section + 1;
        bool replaced = false;
        for (; at < lines.size() && !lines.at(at).startsWith(QLatin1Char('[')); ++at) {
            if (lines.at(at).section(QLatin1Char('='), 0, 0).trimmed().compare(c.key, Qt::CaseInsensitive) ==
                0) {
                lines[at] = c.key + QLatin1Char('=') + c.value;
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(section + 1, c.key + QLatin1Char('=') + c.value);
    }
    const QString path = env.dir() + QLatin1Char('/') + name;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return path;
}

} // namespace pbb::test
