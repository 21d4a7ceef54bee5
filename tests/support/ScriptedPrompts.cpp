/*
 * While a ScriptedPrompts lives, a Forwarder that points back at it is the program's prompt
 * handler. Each Prompts call lands in one of its overrides, which appends to the script's records,
 * runs onMessage for boxes, and then takes the next queued answer or gives a default.
 */
#include "ScriptedPrompts.h"

#include <memory>

namespace quillo::test {

namespace {

class Forwarder final : public Prompts::Handler
{
public:
    explicit Forwarder(ScriptedPrompts& script) : m_script(script) {}

    Prompts::Answer message(QWidget*, const QString& caption, const QString& text,
                            Prompts::Icon icon, Prompts::Buttons buttons) override
    {
        m_script.shown.append({caption, text, icon, buttons, {}});
        // onMessage sees the record already appended and runs before any answer is taken, so it
        // can still fill the queues.
        if (m_script.onMessage)
            m_script.onMessage(m_script.shown.back());
        if (!m_script.answers.isEmpty())
            return m_script.answers.takeFirst();
        // With the answer queue empty, a Yes/No box gets Yes and every other box gets Ok.
        return buttons == Prompts::Buttons::YesNo ? Prompts::Answer::Yes : Prompts::Answer::Ok;
    }

    QString openFile(QWidget*, const QString& filter, const QString&) override
    {
        m_script.fileFilters.append(filter);
        return m_script.files.isEmpty() ? QString() : m_script.files.takeFirst();
    }

    QString browseFolder(QWidget*, const QString& prompt) override
    {
        m_script.folderPrompts.append(prompt);
        return m_script.folders.isEmpty() ? QString() : m_script.folders.takeFirst();
    }

    int choose(QWidget*, const QString& caption, const QString& text, Prompts::Icon icon,
               const QStringList& extra) override
    {
        // A choice is recorded as an OkCancel box that carries its extra buttons, so shown and
        // texts() list it among the messages.
        m_script.shown.append({caption, text, icon, Prompts::Buttons::OkCancel, extra});
        if (m_script.onMessage)
            m_script.onMessage(m_script.shown.back());
        if (!m_script.choices.isEmpty())
            return m_script.choices.takeFirst();
        // A test that answers with OK or Cancel means those buttons.
        if (!m_script.answers.isEmpty())
            return m_script.answers.takeFirst() == Prompts::Answer::Ok ? 0 : -1;
        return 0;
    }

    void openUrl(const QString& url) override { m_script.openedUrls.append(url); }
    void beep() override { ++m_script.beeps; }

private:
    ScriptedPrompts& m_script;
};

} // namespace

ScriptedPrompts::ScriptedPrompts()
{
    Prompts::setHandler(std::make_unique<Forwarder>(*this));
}

ScriptedPrompts::~ScriptedPrompts()
{
    // Replacing the handler leaves no Forwarder that still refers to this script after it is
    // destroyed.
    Prompts::setHandler(nullptr);
}

QStringList ScriptedPrompts::texts() const
{
    QStringList result;
    for (const auto& box : shown)
        result.append(box.text);
    return result;
}

} // namespace quillo::test
