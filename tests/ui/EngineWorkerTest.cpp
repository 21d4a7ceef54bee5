/*
 * Tests that EngineWorker::run blocks its caller while a body runs on another thread, then returns
 * the body's value or rethrows what it threw. While the body runs, onWindowThread hands closures
 * back to the window thread. During a run the window's other controls are disabled, the command
 * button reads Cancel and the busy cursor is set; every test checks these are restored afterwards.
 * Cancel reaches the engine when one is given, and otherwise the worker's own stop flag. The last
 * test must stay last, because QCoreApplication::exit() ends every later event loop.
 */
#include "EngineWorker.h"

#include "BusyCursor.h"
#include "ProgressBar.h"
#include "ProgressDisplay.h"
#include "Transfer.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <chrono>
#include <future>
#include <stdexcept>

using namespace quillo;

namespace {

/** An engine that only takes cancel requests: the bodies below stand for its run. */
struct IdleEngine : Transfer
{
    // The using-declaration below makes cancelRequested public, so tests can check whether a
    // Cancel reached this engine.
    IdleEngine() : Transfer(1) {}
    using Transfer::cancelRequested;
};

/** A window with the command's button, another control, and the worker that runs for it. */
struct Fixture
{
    Fixture()
    {
        // Both controls are children of window, which owns and deletes them; the field stands for
        // every control a run should disable.
        button = new QPushButton(QStringLiteral("Split"), &window);
        field = new QLineEdit(&window);
    }

    QWidget window;
    QPushButton* button;
    QLineEdit* field;
    ProgressBar bar;
    // Each lookup returns the key itself as the text, so no language file is needed.
    ProgressDisplay progress{bar, [](const char* key) { return QString::fromLatin1(key); }};
    // Members are built in declaration order; window and progress are handed to the worker here,
    // so they must stay declared above it.
    EngineWorker worker{window, progress, [](const char* key) { return QString::fromLatin1(key); }};
    IdleEngine engine;
};

} // namespace

class EngineWorkerTest : public QObject
{
    Q_OBJECT

private slots:
    void questionsRunOnTheWindowThreadWhileTheInputIsLocked()
    {
        Fixture f;
        const auto* windowThread = QThread::currentThread();
        bool onWorker = false;
        bool inQuestion = false;
        QString buttonText;
        // The body runs on a worker thread, while the test thread waits inside run until the body
        // returns 7.
        const auto result = f.worker.run({f.engine, *f.button}, [&] {
            onWorker = QThread::currentThread() != windowThread;
            f.worker.onWindowThread([&] {
                // All of these are read on the window thread mid-run: the field is locked, but the
                // button stays enabled so it can act as Cancel.
                inQuestion = QThread::currentThread() == windowThread && f.worker.isWorking() &&
                             !f.field->isEnabled() && f.button->isEnabled() && BusyCursor::isSet();
                buttonText = f.button->text();
                // Cancel during a run with an engine forwards to that engine, as the later
                // cancelRequested check expects.
                f.worker.cancel();
            });
            return 7;
        });
        QCOMPARE(result, 7);
        QVERIFY(onWorker);
        QVERIFY(inQuestion);
        QCOMPARE(buttonText, QStringLiteral("Cancel"));
        QVERIFY(f.engine.cancelRequested());
        // After run returns, every change made for the run must be undone.
        QVERIFY(!f.worker.isWorking());
        QVERIFY(f.field->isEnabled());
        QCOMPARE(f.button->text(), QStringLiteral("Split"));
        QVERIFY(!BusyCursor::isSet());
    }

    void whatTheWorkerThrowsReachesTheCaller()
    {
        Fixture f;
        // The exception thrown on the worker thread must reappear on the calling thread, and the
        // cleanup checks below must hold even after a throw.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 f.worker.run({f.engine, *f.button}, []() -> int {
                                     throw std::runtime_error("disk on fire");
                                 }));
        QVERIFY(!f.worker.isWorking());
        QVERIFY(f.field->isEnabled());
        QVERIFY(!BusyCursor::isSet());
    }

    // Work without an engine learns of Cancel through the worker; the request dies with its run.
    void workWithoutAnEngineSeesTheStopRequest()
    {
        Fixture f;
        f.worker.cancel(); // nothing runs: nothing to remember
        QList<bool> seen;
        // This overload takes no engine, so Cancel can only set the worker's own stop flag, and
        // the fixture's engine must stay untouched.
        const auto result = f.worker.run(*f.button, 0, [&] {
            seen.append(f.worker.stopRequested());
            f.worker.onWindowThread([&] {
                seen.append(f.worker.isWorking() && !f.field->isEnabled() &&
                            f.button->text() == QStringLiteral("Cancel"));
                f.worker.cancel();
            });
            seen.append(f.worker.stopRequested());
            return 3;
        });
        QCOMPARE(result, 3);
        // The third entry is true only if onWindowThread waited for its closure's cancel() before
        // returning to the body.
        QCOMPARE(seen, QList<bool>({false, true, true}));
        QVERIFY(!f.engine.cancelRequested());
        QVERIFY(!f.worker.isWorking());
        QVERIFY(f.field->isEnabled());
        QCOMPARE(f.button->text(), QStringLiteral("Split"));
        // A new run starts with the stop flag cleared, so the earlier Cancel does not carry over.
        QCOMPARE(f.worker.run(*f.button, 0, [&] { return f.worker.stopRequested() ? 1 : 0; }), 0);
    }

    // Last: QCoreApplication::exit() makes every later QEventLoop::exec() of this process return
    // at once.
    void theWindowKeepsAnsweringAWorkerBusyWhenEveryLoopEnds()
    {
        Fixture f;
        std::promise<void> loopsEnded;
        std::promise<void> answered;
        // The timer fires once run is waiting in the window thread's event loop, and exit() there
        // makes that loop and every later one return at once.
        QTimer::singleShot(0, [&] {
            QCoreApplication::exit();
            loopsEnded.set_value();
        });
        const auto result = f.worker.run({f.engine, *f.button}, [&] {
            // The body blocks until exit() has run, so its queued call below is only posted after
            // the loops have been told to end.
            loopsEnded.get_future().wait();
            // A blocked window thread would never run this; the bound only keeps a failure short.
            QMetaObject::invokeMethod(
                &f.window, [&] { answered.set_value(); }, Qt::QueuedConnection);
            const auto seen = answered.get_future().wait_for(std::chrono::seconds(20));
            return seen == std::future_status::ready ? 1 : 0;
        });
        // A result of 1 means run kept serving queued calls to the window after exit().
        QCOMPARE(result, 1);
        QVERIFY(!f.worker.isWorking());
    }
};

QTEST_MAIN(EngineWorkerTest)
#include "EngineWorkerTest.moc"
