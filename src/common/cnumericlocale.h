#pragma once

#include <clocale>
#include <locale.h>

namespace pbb {

/// Switches the calling thread to the C library's numeric conventions for its lifetime,
/// keeping the thread's other locale categories as they are.
///
/// libxlsxwriter formats numbers with printf, which follows the C numeric locale: under a
/// comma-decimal locale it would write "1234,5" into the XML and the spreadsheet would call the
/// workbook damaged. Every writer that goes through libxlsxwriter holds one of these while it
/// writes. When the C library cannot make the locale, the thread's locale is left as it was.
class CNumericLocale
{
public:
    CNumericLocale()
    {
        locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (!base)
            return;
        m_c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!m_c) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

} // namespace pbb
