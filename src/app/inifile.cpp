/*
 * Keeps an INI file as a list of raw lines and answers every question by scanning that list.
 * findSection locates a header line, and findKey scans from there up to the next header. value,
 * setValue and read build on these two. Changes touch only the list and set m_dirty, and save
 * writes the whole list back only when that flag is set. load should run first, since the list
 * starts empty.
 */
#include "inifile.h"

#include "errors.h"
#include "outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace pbb {

IniFile::IniFile(const QString &path) : m_path(path) {}

void IniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString all = QString::fromUtf8(f.readAll());
    // The text is split on line feeds, and the empty piece after a final newline is dropped.
    // Carriage returns are cut, so CRLF files read the same; save writes them back with line feeds
    // only.
    m_lines = all.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    for (QString &l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
}

int IniFile::findSection(const QString &section) const
{
    // Headers match case-insensitively and ignore surrounding blanks: "  [database] " is found for
    // "Database".
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).trimmed().compare(header, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (t.startsWith(QLatin1Char('[')))
            break;
        const int eq = t.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that begin with '='. With duplicate keys, the first one in the
        // section wins.
        if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return {};
    const int k = findKey(s, key);
    if (k < 0)
        return {};
    const QString &l = m_lines.at(k);
    // The value is everything after the first '=', untrimmed, so "USER = x" gives " x".
    return l.mid(l.indexOf(QLatin1Char('=')) + 1);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    m_dirty = true;
    int s = findSection(section);
    if (s < 0) {
        // A blank separator line goes before a new section unless the file is empty or already
        // ends in a blank line.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // The line is rewritten with the caller's spelling of the key, so any original spacing
        // around '=' is lost.
        m_lines[k] = key + QLatin1Char('=') + value;
        return;
    }
    // After the section's last non-blank line.
    int insertAt = s + 1;
    for (int i = s + 1; i < m_lines.size() && !m_lines.at(i).trimmed().startsWith(QLatin1Char('[')); ++i)
        if (!m_lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    m_lines.insert(insertAt, key + QLatin1Char('=') + value);
}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue)
{
    const QString v = value(section, key).trimmed();
    if (!v.isEmpty())
        return v;
    // A key that is present but blank is overwritten too. The default is stored as given, and the
    // returned copy is trimmed.
    setValue(section, key, defaultValue);
    return defaultValue.trimmed();
}

bool IniFile::save(QString *error)
{
    if (!m_dirty)
        return true;
    // A file in the user's configuration folder may be the first one there.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // It holds database passwords: only the owner may read it, also when it was wider before.
    try {
        writeOutputFile(m_path, (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                        QStringLiteral("File pengaturan tidak dapat disimpan"), true);
    } catch (const Error &e) {
        if (error)
            *error = e.message();
        return false;
    }
    // The flag is cleared only after a successful write, so a failed save is tried again on the
    // next call.
    m_dirty = false;
    return true;
}

} // namespace pbb
