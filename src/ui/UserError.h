#pragma once

#include <QString>
#include <stdexcept>

namespace quillo {

/** A failure a handler reports to the user; its text is already translated. */
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

} // namespace quillo
