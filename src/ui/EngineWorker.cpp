#include "EngineWorker.h"

#include "AccessibleNames.h"
#include "BusyCursor.h"
#include "MessageKeys.h"
#include "Transfer.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace quillo {

EngineWorker::EngineWorker(QWidget& window, ProgressDisplay& progress, MessageText message)
    : m_window(window), m_progress(progress), m_message(std::move(message))
{}

int EngineWorker::run(const Work& work, const std::function<int()>& body)
{
    return start(&work.engine, work.button, work.totalBytes, body);
}

int EngineWorker::run(QAbstractButton& button, std::uint64_t totalBytes,
                      const std::function<int()>& body)
{
    return start(nullptr, button, totalBytes, body);
}

int EngineWorker::start(Transfer* engine, QAbstractButton& button, std::uint64_t totalBytes,
                        const std::function<int()>& body)
{
    const BusyCursor busy;
    m_engine = engine;
    m_working = true;
    m_stopRequested.store(false, std::memory_order_relaxed);
    lockInput(button);
    m_progress.begin(totalBytes);
    const auto workEnded = qScopeGuard([this] {
        m_progress.end();
        unlockInput();
        m_engine = nullptr;
        m_working = false;
        if (std::exchange(m_closeRequested, false))
            QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
    });
    return waitForWorker(body);
}

// The window's events go on until the worker is done; what the worker throws is thrown here.
int EngineWorker::waitForWorker(const std::function<int()>& body)
{
    QEventLoop loop;
    std::atomic<bool> done{false};
    int result = 0;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            result = body();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
        // Also wakes the wait below once the loop has ended.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // exec() can end before the worker does: QCoreApplication::exit() ends every loop and makes
    // each later exec() return at once. Blocking in join() then would leave a question from the
    // worker waiting forever for this thread.
    loop.exec();
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

void EngineWorker::cancel()
{
    if (!m_working)
        return;
    m_stopRequested.store(true, std::memory_order_relaxed);
    if (m_engine != nullptr)
        m_engine->requestCancel();
}

void EngineWorker::postProgress(std::uint32_t percentDone)
{
    // Queued in order before the worker's end, so every step shows before the work ends.
    QMetaObject::invokeMethod(
        &m_window, [this, percentDone] { m_progress.show(percentDone); }, Qt::QueuedConnection);
}

void EngineWorker::postBytes(std::uint64_t bytesDone)
{
    QMetaObject::invokeMethod(
        &m_window, [this, bytesDone] { m_progress.showBytes(bytesDone); }, Qt::QueuedConnection);
}

void EngineWorker::onWindowThread(const std::function<void()>& body)
{
    std::exception_ptr failure;
    const auto run = [&] {
        m_progress.pause();
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
        m_progress.resume();
    };
    if (QThread::currentThread() == m_window.thread())
        run();
    else
        QMetaObject::invokeMethod(&m_window, run, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// Everything the user could change or start is off while an engine works, but the button that
// now cancels.
void EngineWorker::lockInput(QAbstractButton& button)
{
    m_button = &button;
    m_buttonText = button.text();
    m_focusBefore = m_window.focusWidget();
    button.setText(m_message(msg::Cancel));
    AccessibleNames::nameControl(button);
    for (auto* widget : m_window.findChildren<QWidget*>()) {
        const bool takesInput =
            widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(widget);
        if (takesInput && widget != &button && !widget->isAncestorOf(&button) &&
            widget->isEnabled()) {
            widget->setEnabled(false);
            m_lockedWidgets.emplace_back(widget);
        }
    }
    for (auto* action : m_window.findChildren<QAction*>()) {
        if (action->isEnabled()) {
            action->setEnabled(false);
            m_lockedActions.emplace_back(action);
        }
    }
}

void EngineWorker::unlockInput()
{
    for (const auto& widget : m_lockedWidgets) {
        if (widget)
            widget->setEnabled(true);
    }
    for (const auto& action : m_lockedActions) {
        if (action)
            action->setEnabled(true);
    }
    m_lockedWidgets.clear();
    m_lockedActions.clear();
    if (m_button) {
        m_button->setText(m_buttonText);
        AccessibleNames::nameControl(*m_button);
    }
    // Disabling took the focus away; the user goes on where they were.
    if (m_focusBefore)
        m_focusBefore->setFocus();
}

} // namespace quillo
