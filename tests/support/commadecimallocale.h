#pragma once

#include <QByteArray>
#include <clocale>

namespace pbb::test {

/// Switches the C library's locale of the whole process to the office's own, whose numbers
/// have a decimal comma (id_ID.UTF-8), for the life of the object, and puts the locale that was
/// there before back afterwards. A test asserts active() first: the locale has to be generated
/// on the machine.
class CommaDecimalLocale
{
public:
    static constexpr const char *missing =
        "locale id_ID.UTF-8 is missing: run scripts/deps.sh as root (it generates it)";

    CommaDecimalLocale() : m_active(std::setlocale(LC_ALL, "id_ID.UTF-8") != nullptr) {}
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_previous.constData()); }
    CommaDecimalLocale(const CommaDecimalLocale &) = delete;
    CommaDecimalLocale &operator=(const CommaDecimalLocale &) = delete;

    bool active() const { return m_active; }

private:
    QByteArray m_previous = std::setlocale(LC_ALL, nullptr);
    bool m_active;
};

} // namespace pbb::test
