#pragma once

#include "Prompts.h"
#include "UserError.h"

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace quillo {

/// The text an error shows: its own, or for a language file's format that does not fit its
/// arguments, a message in the selected language that names the format.
QString errorText(const std::exception& error);

/// The text shown for an error that carries none.
QString unexpectedErrorText();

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
        Prompts::showError(parent, errorText(error));
    } catch (...) {
        Prompts::showError(parent, unexpectedErrorText());
    }
}

/**
 * Connects `signal` of `sender` to a handler of `receiver` that runs through guarded(), so that
 * its errors are shown over `errorParent` (the window) instead of crossing the event loop.
 */
template <typename Sender, typename Signal, typename Receiver>
void connectHandler(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)(),
                    QWidget* errorParent)
{
    QObject::connect(sender, signal, receiver, [receiver, handler, errorParent] {
        guarded(errorParent, [receiver, handler] { (receiver->*handler)(); });
    });
}

} // namespace quillo
