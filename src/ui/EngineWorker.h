#pragma once

#include "ProgressDisplay.h"

#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QWidget;

namespace quillo {

class Transfer;

/**
 * Runs an engine on a thread of its own while the window goes on painting and answering its
 * events, and carries the engine's events over to the window's thread: progress is posted to the
 * display, a question waits there for its answer. One run at a time, started and ended on the
 * window's thread.
 */
class EngineWorker
{
public:
    EngineWorker(QWidget& window, ProgressDisplay& progress, MessageText message);

    /// One engine run: the engine (to cancel it), the command's button (which offers Cancel
    /// meanwhile) and the bytes it moves (for the time left; 0 when unknown).
    struct Work
    {
        Transfer& engine;
        QAbstractButton& button;
        std::uint64_t totalBytes = 0;
    };

    /**
     * Runs `body` (the engine's run) on the worker thread and returns its result, or throws what
     * it threw. Meanwhile the busy cursor shows and every control but the command's button is
     * disabled; the button shows the message Cancel and cancels, as do Escape and closing the
     * window. The window's events go on until the worker is done, also when something ends
     * every event loop early. A close request that came in meanwhile is carried out afterwards.
     */
    int run(const Work& work, const std::function<int()>& body);

    /**
     * Runs work that has no engine behind it (a check that writes nothing) as run() does. Cancel
     * only raises stopRequested(), which `body` reads to end early.
     */
    int run(QAbstractButton& button, std::uint64_t totalBytes, const std::function<int()>& body);

    /// True while an engine works: a close request then waits for its end.
    bool isWorking() const { return m_working; }
    void closeAfterWork() { m_closeRequested = true; }
    /// Asks the engine at work to stop at its next step; nothing when none works.
    void cancel();
    /// True once the run in progress was asked to stop; callable from the worker thread.
    bool stopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }

    /// Shows an engine's progress; callable from the worker thread.
    void postProgress(std::uint32_t percentDone);
    /// Shows the bytes an engine has moved; callable from the worker thread.
    void postBytes(std::uint64_t bytesDone);

    /**
     * Runs `body` on the window's thread: at once when called there, otherwise (an engine's event
     * on the worker thread) through the window's event queue, waiting until it has run. What it
     * throws is thrown to the caller. The time it takes does not count as working time.
     */
    void onWindowThread(const std::function<void()>& body);

private:
    int start(Transfer* engine, QAbstractButton& button, std::uint64_t totalBytes,
              const std::function<int()>& body);
    int waitForWorker(const std::function<int()>& body);
    void lockInput(QAbstractButton& button);
    void unlockInput();

    QWidget& m_window;
    ProgressDisplay& m_progress;
    MessageText m_message;
    Transfer* m_engine = nullptr; ///< the engine at work, if the work has one
    bool m_working = false;
    std::atomic<bool> m_stopRequested{false};
    bool m_closeRequested = false;
    QString m_buttonText;
    QPointer<QAbstractButton> m_button;
    QPointer<QWidget> m_focusBefore;
    std::vector<QPointer<QWidget>> m_lockedWidgets;
    std::vector<QPointer<QAction>> m_lockedActions;
};

} // namespace quillo
