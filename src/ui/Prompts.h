#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

namespace quillo {

/**
 * The one seam every modal prompt of the program passes through: message boxes and questions,
 * the open-file dialog, the folder browser, opening an address with the desktop, and the beep.
 * The program uses the real dialogs; tests install a handler that answers in advance, so that no
 * test ever waits on a modal window.
 */
class Prompts
{
public:
    enum class Icon
    {
        None,
        Information,
        Question,
        Error
    };
    enum class Buttons
    {
        Ok,
        OkCancel,
        YesNo
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No
    };

    /** What answers the prompts; the default one shows the real dialogs. */
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual Answer message(QWidget* parent, const QString& caption, const QString& text,
                               Icon icon, Buttons buttons) = 0;
        /// The chosen file's path, or empty when the dialog was cancelled.
        virtual QString openFile(QWidget* parent, const QString& filter,
                                 const QString& startFolder) = 0;
        /// The chosen folder, or empty when the browser was cancelled.
        virtual QString browseFolder(QWidget* parent, const QString& prompt) = 0;
        virtual void openUrl(const QString& url) = 0;
        virtual void beep() = 0;
        /// A question with OK, the buttons `extra` and Cancel: 0 for OK, i for extra[i - 1], -1
        /// for Cancel or a closed box. The default asks OK or Cancel only.
        virtual int choose(QWidget* parent, const QString& caption, const QString& text, Icon icon,
                           const QStringList& /*extra*/)
        {
            return message(parent, caption, text, icon, Buttons::OkCancel) == Answer::Ok ? 0 : -1;
        }
    };

    /// Replaces the handler (tests); null puts the real dialogs back.
    static void setHandler(std::unique_ptr<Handler> handler);

    /// The application's title: the caption of every message box.
    static const QString& title();
    static void setTitle(const QString& title);

    static Answer message(QWidget* parent, const QString& text, Icon icon, Buttons buttons);
    /// See Handler::choose().
    static int choose(QWidget* parent, const QString& text, Icon icon, const QStringList& extra);
    /// The default error display: a full stop is added when the text's last character sorts
    /// above "." (so "Done" gets one, "Done." and "Stop!" do not).
    static void showError(QWidget* parent, const QString& text);
    static QString openFile(QWidget* parent, const QString& filter, const QString& startFolder);
    static QString browseFolder(QWidget* parent, const QString& prompt);
    static void openUrl(const QString& url);
    static void beep();

    /// The message box the program shows (also for pictures of it).
    static std::unique_ptr<QMessageBox> createMessageBox(QWidget* parent, const QString& caption,
                                                         const QString& text, Icon icon,
                                                         Buttons buttons);

    /// The text the error display shows for `text`.
    static QString withFullStop(const QString& text);
};

} // namespace quillo
