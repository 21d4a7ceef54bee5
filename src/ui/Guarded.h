#pragma once

#include "Prompts.h"

#include <QString>
#include <exception>
#include <stdexcept>
#include <utility>

class QWidget;

namespace quillo {

/** A failure a handler reports to the user; its text is already translated. */
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

/**
 * Runs a handler's body and shows any error it throws in the default error display, so that no
 * exception ever crosses Qt's event loop. Every handler of the windows runs through it.
 */
template <typename Body>
void guarded(QWidget* parent, Body&& body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        Prompts::showError(parent, QString::fromUtf8(error.what()));
    } catch (...) {
        Prompts::showError(parent, QStringLiteral("Unexpected error"));
    }
}

} // namespace quillo
