#include "outputfile.h"

#include "errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pbb {

/// The temporary file; keeps the first failed write, since a later successful one clears the
/// device's error and a writer like QPdfWriter does not look at what write() returned.
class OutputFile::Device : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    QString failure;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (!failure.isEmpty())
            return -1;
        const qint64 written = QTemporaryFile::writeData(data, len);
        if (written != len)
            failure = errorString();
        return written;
    }
};

namespace {

QString systemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

/// The mode of the finished file: owner-only when asked, else an earlier file's mode, else what
/// the umask leaves of rw-rw-rw- (the mode any new file of this process gets).
mode_t outputMode(const QString &target, bool ownerOnly)
{
    if (ownerOnly)
        return 0600;
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

OutputFile::OutputFile(const QString &target, const QString &failureText)
    : m_target(QFileInfo(target).absoluteFilePath()), m_failure(failureText)
{
    const QFileInfo info(m_target);
    const QString folder = info.absolutePath();
    if (info.isDir())
        throw failure(QStringLiteral("sebuah folder"));
    if (!QFileInfo(folder).isDir())
        throw failure(QStringLiteral("folder tidak ada"));
    m_file =
        std::make_unique<Device>(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!m_file->open())
        throw failure(m_file->errorString());
}

Error OutputFile::failure(const QString &reason) const
{
    return Error(QStringLiteral("%1: %2: %3").arg(m_failure, m_target, reason));
}

OutputFile::~OutputFile() = default; // the temporary file removes itself unless committed

QIODevice &OutputFile::device()
{
    if (!m_file->isOpen() && !m_file->open())
        fail(m_file->errorString());
    return *m_file;
}

QString OutputFile::writePath()
{
    m_file->close();
    return m_file->fileName();
}

void OutputFile::fail(const QString &reason)
{
    m_file->remove();
    throw failure(reason);
}

void OutputFile::commit()
{
    if (m_file->isOpen() && !m_file->flush() && m_file->failure.isEmpty())
        m_file->failure = m_file->errorString();
    if (!m_file->failure.isEmpty())
        fail(m_file->failure);
    m_file->close();
    const QString temp = m_file->fileName();
    // A full disk may show only now, when the file system writes the data out.
    if (!syncPath(temp, O_RDONLY))
        fail(systemReason(errno));
    if (::chmod(QFile::encodeName(temp).constData(), outputMode(m_target, m_ownerOnly)) != 0)
        fail(systemReason(errno));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(systemReason(errno));
    m_file->setAutoRemove(false);
    syncPath(QFileInfo(m_target).absolutePath(), O_RDONLY | O_DIRECTORY); // the rename itself
}

void writeOutputFile(const QString &path, const QByteArray &bytes, const QString &failure, bool ownerOnly)
{
    OutputFile out(path, failure);
    if (ownerOnly)
        out.setOwnerOnly();
    out.device().write(bytes);
    out.commit();
}

} // namespace pbb
