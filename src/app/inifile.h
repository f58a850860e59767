#pragma once

#include <QString>
#include <QStringList>

namespace pbb {

/// A plain INI file read and written line by line, so keys with blanks ("HOME ORACLE") and
/// hand-edited lines stay exactly as the office wrote them.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    /// Reads the file; a missing file counts as empty.
    void load();
    /// Value of a key, empty when absent.
    QString value(const QString &section, const QString &key) const;
    /// Sets a key, adding the section or the key where missing; marks the file changed.
    void setValue(const QString &section, const QString &key, const QString &value);
    /// The value, or writes the default back when the value read is empty; trimmed.
    QString read(const QString &section, const QString &key, const QString &defaultValue);
    /// Writes the file when anything changed, all or nothing, readable by its owner only; false
    /// with the message naming the file and the reason when it cannot be written.
    bool save(QString *error = nullptr);
    const QString &path() const { return m_path; }

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    bool m_dirty = false;
};

} // namespace pbb
