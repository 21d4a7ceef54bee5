#pragma once

#include "Window.h"

namespace quillo {

class InterLang;
class Label;
class Picture;
class PushButton;
class URLLabel;

/**
 * The About window (frmAbout): the program's icon, name and version, the copyright line, links to
 * the web site and the mail address, and an OK button.
 *
 * The constructor does the whole creation, translation included: it points its own InterLang at
 * the selected language file and translates every window that exists at that moment, so the shell
 * creates it once, right after the main window, with the main window as parent. Each exec() shows
 * the same window again, centred over its parent.
 */
class AboutWindow : public Window
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    /// The window's translation component; after each translate() the caption ends in the title.
    InterLang& interLang() { return *m_interLang; }
    /// The link to the web site; its URL is the address other parts of the program refer to.
    URLLabel& webLink() { return *m_urlWeb; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void interLangAfterTranslation(InterLang& sender);
    void placeOverParent();

    Picture* m_imgLogo = nullptr;
    Label* m_lblProduct = nullptr;
    Label* m_lblCopyright = nullptr;
    URLLabel* m_urlWeb = nullptr;
    URLLabel* m_urlEmail = nullptr;
    PushButton* m_btnOK = nullptr;
    InterLang* m_interLang = nullptr;
};

} // namespace quillo
