#include "MainContext.h"

#include "BusyCursor.h"
#include "FileSizeText.h"
#include "FileSystem.h"
#include "InterLang.h"
#include "MessageKeys.h"
#include "ProgressBar.h"
#include "Prompts.h"
#include "UserError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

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

void MainContext::showProgress(std::uint32_t percentDone) const
{
    m_progressBar.setValue(static_cast<int>(percentDone));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainContext::resetProgress() const
{
    m_progressBar.setValue(0);
}

int MainContext::runWork(const std::function<int()>& run)
{
    BusyCursor::set();
    m_working = true;
    const auto workEnded = qScopeGuard([this] {
        m_working = false;
        if (m_closeRequested)
            QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
    });
    try {
        return run();
    } catch (...) {
        BusyCursor::clear();
        throw;
    }
}

} // namespace quillo
