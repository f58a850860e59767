#pragma once

// A real small file system for the tests of full disks and read-only folders: a tmpfs mounted
// on a temporary folder. Mounting needs the superuser; elsewhere available() is false and the
// test skips with skipReason.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace pbb::test {

class SmallDisk
{
public:
    static constexpr const char *skipReason =
        "mounting a small tmpfs needs the superuser: run the tests as root to cover full and read-only disks";

    explicit SmallDisk(const char *size = "512k")
    {
        if (geteuid() != 0 || !m_dir.isValid())
            return;
        const QByteArray options = QByteArray("mode=0755,size=") + size;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool available() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    /// Takes every free block, so the next write fails with "No space left on device".
    bool fill() const
    {
        QFile filler(m_dir.path() + QStringLiteral("/isi"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        return true;
    }

    /// From now on nothing may be written ("Read-only file system"), whoever asks.
    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace pbb::test
