#pragma once

#include <QString>
#include <stdexcept>

namespace pbb {

/// Base of every error a run raises: carries the text shown to the user unchanged.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/// A database client or server refused a statement or a connection; the text is the driver's own.
class DbError : public Error
{
public:
    DbError(const QString &driverText, const QString &statement = {})
        : Error(driverText), m_statement(statement)
    {
    }
    const QString &statement() const { return m_statement; }

private:
    QString m_statement;
};

/// A value from a sheet or a control could not be converted; names where it came from.
class InputError : public Error
{
public:
    using Error::Error;
};

} // namespace pbb
