#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pbb {

/// A small seeded generator (splitmix64) whose sequence is fixed by its seed on every machine
/// and library, unlike the standard distributions.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    /// lo..hi, both included.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <size_t N> QString pick(const char *const (&list)[N])
    {
        return QString::fromLatin1(list[below(int(N))]);
    }
    QString pick(const QStringList &list) { return list.at(below(int(list.size()))); }

private:
    quint64 m_state;
};

// Each object draws from its own stream keyed by its NOP, so an object's content does not
// depend on how many objects come before it.
inline quint64 streamSeed(const QString &key, quint32 seed)
{
    quint64 h = 1469598103934665603ULL ^ seed;
    for (const QChar c : key) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace pbb
