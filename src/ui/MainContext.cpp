#include "MainContext.h"

#include "BusyCursor.h"
#include "EasySplit.h"
#include "FileSizeText.h"
#include "FileSystem.h"
#include "InterLang.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "ProgressBar.h"
#include "ProgressEstimate.h"
#include "Prompts.h"
#include "Transfer.h"
#include "UserError.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <exception>
#include <thread>

namespace quillo {

MainContext::MainContext(QWidget& window, FileSystem& fileSystem, InterLang& interLang,
                         ProgressBar& progressBar)
    : m_window(window), m_fileSystem(fileSystem), m_interLang(interLang), m_progressBar(progressBar)
{}

QString MainContext::message(const char* key) const
{
    return m_interLang.getMessage(QString::fromLatin1(key));
}

std::string MainContext::enginePath(const QString& text) const
{
    const auto full =
        text.isEmpty() || QDir::isAbsolutePath(text) ? text : QDir(m_startFolder).filePath(text);
    return QFile::encodeName(full).toStdString();
}

QString MainContext::fromEngine(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString MainContext::fileSizeText(const QString& path) const
{
    const auto file = m_fileSystem.openRead(enginePath(path));
    const auto size = file ? file->size() : -1;
    if (size < 0)
        throw UserError(path + u' ' + message(msg::InUse));
    return quillo::fileSizeText(static_cast<std::uint64_t>(size), message(msg::Bytes));
}

bool MainContext::askOverwrite(const std::string& fileName) const
{
    const auto answer = Prompts::message(&m_window, message(msg::OverWrite) + fromEngine(fileName),
                                         Prompts::Icon::Information, Prompts::Buttons::YesNo);
    return answer == Prompts::Answer::Yes;
}

bool MainContext::askOverwriteAll(const std::vector<std::string>& fileNames) const
{
    if (fileNames.size() == 1)
        return askOverwrite(fileNames.front());
    // A box taller than the screen would hide its buttons: the first names stand for the rest.
    constexpr std::size_t kShown = 12;
    auto text = message(msg::OverWriteSet) + u'\n';
    for (std::size_t i = 0; i < fileNames.size() && i < kShown; ++i)
        text += u'\n' + fromEngine(fileNames[i]);
    if (fileNames.size() > kShown)
        text += QStringLiteral("\n… (+%1)").arg(fileNames.size() - kShown);
    const auto answer =
        Prompts::message(&m_window, text, Prompts::Icon::Information, Prompts::Buttons::YesNo);
    return answer == Prompts::Answer::Yes;
}

void MainContext::attachSetQuestion(EasySplit& split)
{
    split.setOnOverWriteSet([this](const std::vector<std::string>& fileNames, bool& overWrite) {
        onWindowThread([&] { overWrite = askOverwriteAll(fileNames); });
    });
}

void MainContext::showProgress(std::uint32_t percentDone)
{
    m_progressBar.setValue(static_cast<int>(percentDone));
    if (!isWorking() || m_workBytes == 0)
        return;
    const auto estimate = ProgressEstimate::of(percentDone, m_workBytes,
                                               Clock::now() - m_workStart - m_waitedForUser);
    if (!estimate.secondsLeft)
        return;
    const auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    try {
        const auto left =
            formatMessage(message(msg::TimeLeft), {text(durationText(*estimate.secondsLeft))});
        const auto tip = formatMessage(message(msg::ProgressTip),
                                       {text(byteText(static_cast<double>(estimate.doneBytes))),
                                        text(byteText(static_cast<double>(estimate.totalBytes))),
                                        text(byteText(*estimate.bytesPerSecond))});
        m_progressBar.setFormat(QStringLiteral("%p%   ") + left);
        m_progressBar.setToolTip(tip);
    } catch (const FormatError&) {
        // A language file's broken format costs the estimate, not the work.
        m_progressBar.setFormat(QStringLiteral("%p%"));
    }
}

void MainContext::postProgress(std::uint32_t percentDone)
{
    // Queued in order before the worker's end, so every step shows before the work ends.
    QMetaObject::invokeMethod(
        &m_window, [this, percentDone] { showProgress(percentDone); }, Qt::QueuedConnection);
}

void MainContext::resetProgress() const
{
    m_progressBar.setValue(0);
}

void MainContext::onWindowThread(const std::function<void()>& body)
{
    std::exception_ptr failure;
    const auto run = [&] {
        const auto asked = Clock::now();
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
        m_waitedForUser += Clock::now() - asked;
    };
    if (QThread::currentThread() == m_window.thread())
        run();
    else
        QMetaObject::invokeMethod(&m_window, run, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

int MainContext::runWork(const Work& work, const std::function<int()>& run)
{
    BusyCursor::set();
    m_engine = &work.engine;
    m_workBytes = work.totalBytes;
    m_workStart = Clock::now();
    m_waitedForUser = {};
    lockInput(work.button);
    const auto workEnded = qScopeGuard([this] {
        unlockInput();
        m_engine = nullptr;
        if (m_closeRequested)
            QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
    });
    try {
        return waitForWorker(run);
    } catch (...) {
        BusyCursor::clear();
        throw;
    }
}

// The window's events go on in a local loop until the worker is done; what the worker throws is
// thrown here.
int MainContext::waitForWorker(const std::function<int()>& run)
{
    QEventLoop loop;
    int result = 0;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            result = run();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

void MainContext::cancelWork()
{
    if (m_engine != nullptr)
        m_engine->requestCancel();
}

void MainContext::reportCancelled(const char* key, const QList<MessageArgument>& args)
{
    BusyCursor::clear();
    resetProgress();
    Prompts::message(&m_window, formatMessage(message(key), args), Prompts::Icon::Information,
                     Prompts::Buttons::Ok);
}

// Everything the user could change or start is off while an engine works, but the button that
// now cancels.
void MainContext::lockInput(QAbstractButton& button)
{
    m_button = &button;
    m_buttonText = button.text();
    m_focusBefore = m_window.focusWidget();
    button.setText(message(msg::Cancel));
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
    m_progressBar.setTextVisible(true);
    m_progressBar.setFormat(QStringLiteral("%p%"));
}

void MainContext::unlockInput()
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
    if (m_button)
        m_button->setText(m_buttonText);
    // Disabling took the focus away; the user goes on where they were.
    if (m_focusBefore)
        m_focusBefore->setFocus();
    m_progressBar.setTextVisible(false);
    m_progressBar.setToolTip(QString());
}

} // namespace quillo
