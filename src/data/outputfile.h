#pragma once

#include "errors.h"

#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace pbb {

/// An output file (a PDF, an exported workbook, a template, the settings) that appears at its
/// path only complete. It is written to a temporary file beside the target and renamed over the
/// target by commit(); until then an earlier file at the target stays as it was, and an output
/// dropped without commit() (an error, an exception, a stop) removes its temporary file.
///
/// Every failure throws Error with one message naming the target and the reason, in the form
/// "<failure>: <path>: <reason>" (a missing folder, a folder that may not be
/// written, a full disk). The folder is never created.
class OutputFile
{
public:
    /// `failureText` opens the message ("File PDF tidak dapat ditulis", "Template tidak dapat
    /// disimpan").
    /// Throws when the temporary file cannot be made beside `target`.
    OutputFile(const QString &target, const QString &failureText);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    /// The open temporary file, for writers that take a device (QPdfWriter, plain bytes).
    QIODevice &device();
    /// The temporary file's path, for writers that open a file by name themselves (the
    /// workbook writer). Closes the device.
    QString writePath();
    /// Makes the file readable by its owner only (it holds passwords or taxpayers' data),
    /// whatever mode an earlier file had. Otherwise an earlier file's mode is kept and a new file
    /// gets the usual mode for new files.
    void setOwnerOnly() { m_ownerOnly = true; }

    /// Flushes the data to disk and renames the file into place. Throws on any write error met
    /// since the start (the temporary file is removed, the earlier file untouched).
    void commit();
    /// Throws for the target with `reason`, removing the temporary file.
    [[noreturn]] void fail(const QString &reason);

    const QString &target() const { return m_target; }

private:
    class Device;
    Error failure(const QString &reason) const;
    QString m_target;
    QString m_failure;
    std::unique_ptr<Device> m_file;
    bool m_ownerOnly = false;
};

/// Writes `bytes` to `path` all or nothing (see OutputFile).
void writeOutputFile(const QString &path, const QByteArray &bytes, const QString &failure,
                     bool ownerOnly = false);

} // namespace pbb
