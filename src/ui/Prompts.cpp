/*
 * Routes every modal prompt through one process-wide Handler kept in a function-local static,
 * which starts as DialogHandler showing real Qt dialogs and can be swapped with setHandler(). The
 * static Prompts functions add the stored application title as the caption and forward to the
 * current handler, while createMessageBox() builds the QMessageBox that both the message and the
 * choice paths show. title() is an empty QString until setTitle() runs, so boxes shown before that
 * carry no caption.
 */
#include "Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace quillo {

namespace {

// The default handler: each call shows a real modal Qt dialog and turns its result into the
// Prompts answer types.
class DialogHandler final : public Prompts::Handler
{
public:
    Prompts::Answer message(QWidget* parent, const QString& caption, const QString& text,
                            Prompts::Icon icon, Prompts::Buttons buttons) override
    {
        const auto box = Prompts::createMessageBox(parent, caption, text, icon, buttons);
        // exec() returns the standard button that closed the box.
        switch (box->exec()) {
        case QMessageBox::Ok:
            return Prompts::Answer::Ok;
        case QMessageBox::Yes:
            return Prompts::Answer::Yes;
        case QMessageBox::No:
            return Prompts::Answer::No;
        default:
            // Any other result counts as the refusing answer: closing a Yes/No box gives No,
            // closing an OK box gives Cancel.
            return buttons == Prompts::Buttons::YesNo ? Prompts::Answer::No
                                                      : Prompts::Answer::Cancel;
        }
    }

    QString openFile(QWidget* parent, const QString& filter, const QString& startFolder) override
    {
        // Any name may be typed: the commands check the source and say what is wrong with it.
        QFileDialog dialog(parent, QString(), startFolder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile accepts names that do not exist yet, leaving the check to the commands.
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialogs answer with '/' everywhere; the fields and messages use the system's own.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? QDir::toNativeSeparators(dialog.selectedFiles().constFirst())
                   : QString();
    }

    QString browseFolder(QWidget* parent, const QString& prompt) override
    {
        // A cancelled browser returns an empty string, which stays empty after the separator
        // conversion.
        return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, prompt));
    }

    void openUrl(const QString& url) override
    {
        // A local path opens with its default application; anything else is an address.
        const auto target = url.contains(QStringLiteral("://")) || url.startsWith(u"mailto:")
                                ? QUrl(url)
                                : QUrl::fromLocalFile(url);
        QDesktopServices::openUrl(target);
    }

    void beep() override { QApplication::beep(); }

    int choose(QWidget* parent, const QString& caption, const QString& text, Prompts::Icon icon,
               const QStringList& extra) override
    {
        const auto box =
            Prompts::createMessageBox(parent, caption, text, icon, Prompts::Buttons::OkCancel);
        // Keeps the extra buttons in the order of `extra`, so a button's index maps straight back
        // to its label.
        QList<QAbstractButton*> own;
        for (const auto& label : extra)
            own.append(box->addButton(label, QMessageBox::ActionRole));
        // Action buttons would close the box only after their own handling: OK stays default.
        box->setDefaultButton(QMessageBox::Ok);
        box->exec();
        const auto* clicked = box->clickedButton();
        if (clicked == box->button(QMessageBox::Ok))
            return 0;
        // indexOf takes a non-const pointer, hence the cast; Cancel and a null clicked button are
        // not in `own` and give -1. With extra {"A", "B"}, clicking B gives index 1 and returns 2.
        const auto index = own.indexOf(const_cast<QAbstractButton*>(clicked));
        return index < 0 ? -1 : static_cast<int>(index) + 1;
    }
};

std::unique_ptr<Prompts::Handler>& currentHandler()
{
    // Created on first use; the handler lives until program exit unless setHandler() replaces it.
    static std::unique_ptr<Prompts::Handler> handler = std::make_unique<DialogHandler>();
    return handler;
}

QString& storedTitle()
{
    static QString title;
    return title;
}

} // namespace

std::unique_ptr<QMessageBox> Prompts::createMessageBox(QWidget* parent, const QString& caption,
                                                       const QString& text, Icon icon,
                                                       Buttons buttons)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(caption);
    // Texts join their lines with CR LF; the box wants plain line feeds.
    box->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case Icon::None:
        box->setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case Icon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    return box;
}

void Prompts::setHandler(std::unique_ptr<Handler> handler)
{
    // A null argument puts a new DialogHandler back, so currentHandler() never holds null.
    currentHandler() = handler ? std::move(handler) : std::make_unique<DialogHandler>();
}

const QString& Prompts::title()
{
    return storedTitle();
}

void Prompts::setTitle(const QString& title)
{
    storedTitle() = title;
}

Prompts::Answer Prompts::message(QWidget* parent, const QString& text, Icon icon, Buttons buttons)
{
    return currentHandler()->message(parent, title(), text, icon, buttons);
}

QString Prompts::withFullStop(const QString& text)
{
    // Compares the last UTF-16 unit with '.': "Done" gets a full stop, "(x)" does not because ')'
    // sorts below '.', and the ideographic full stop sorts above and still gets one. Empty text
    // stays empty.
    return !text.isEmpty() && text.back() > u'.' ? text + u'.' : text;
}

int Prompts::choose(QWidget* parent, const QString& text, Icon icon, const QStringList& extra)
{
    return currentHandler()->choose(parent, title(), text, icon, extra);
}

void Prompts::showError(QWidget* parent, const QString& text)
{
    message(parent, withFullStop(text), Icon::Error, Buttons::Ok);
}

QString Prompts::openFile(QWidget* parent, const QString& filter, const QString& startFolder)
{
    return currentHandler()->openFile(parent, filter, startFolder);
}

QString Prompts::browseFolder(QWidget* parent, const QString& prompt)
{
    return currentHandler()->browseFolder(parent, prompt);
}

void Prompts::openUrl(const QString& url)
{
    currentHandler()->openUrl(url);
}

void Prompts::beep()
{
    currentHandler()->beep();
}

} // namespace quillo
