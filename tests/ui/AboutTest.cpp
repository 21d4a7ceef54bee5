/*
 * Qt Test suite for the About window and its URLLabel links: link defaults and properties, the
 * underline following the mouse, clicks opening the address through ScriptedPrompts, each part's
 * place, translation from language files, a font reset, centring over the parent and icon drawing.
 * init() gives every test a fresh temporary program folder with a language folder and settings
 * file, starts the language catalogue on it and installs scripted prompts that record opened
 * addresses instead of opening them. cleanup() drops both, prompts first.
 */
#include "About.h"

#include "InterLang.h"
#include "Label.h"
#include "LanguageCatalogue.h"
#include "Picture.h"
#include "Prompts.h"
#include "PushButton.h"
#include "QuilloConfig.h"
#include "Resources.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "URLLabel.h"

#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace quillo;

namespace {

// The event is sent straight to the widget at local (1, 1), so hover handling runs without a real
// cursor on the offscreen screen.
void enter(QWidget& widget)
{
    const QPointF inside(1, 1);
    QEnterEvent event(inside, inside, widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

QString webUrl()
{
    return QString::fromUtf8(config::kUrlWeb);
}

QString mailUrl()
{
    return QString::fromUtf8(config::kUrlMail);
}

} // namespace

class AboutTest : public QObject
{
    Q_OBJECT

private:
    static QString q(const std::string& path) { return QString::fromStdString(path); }

    // Writes language/<name> and makes it the selected language.
    void selectLanguage(const std::string& name, const std::string& content)
    {
        test::writeFile(*m_app / ("language/" + name), content);
        LanguageCatalogue::instance().setSelectedLanguage(q(name));
    }

    // Looks a part up by object name and type; a missing part aborts the whole run through qFatal
    // rather than failing one test.
    template <typename T>
    static T& part(const AboutWindow& about, const char* name)
    {
        auto* found = about.findChild<T*>(QLatin1String(name));
        if (found == nullptr)
            qFatal("no part %s", name);
        return *found;
    }

    std::unique_ptr<test::TempFolder> m_app;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;

private slots:
    void initTestCase() { initResources(); }

    void init()
    {
        // A new folder per test keeps language files written by one test out of the next.
        m_app = std::make_unique<test::TempFolder>();
        // The language folder must exist before the catalogue starts up on it.
        QDir().mkpath(q(*m_app / "language"));
        QSettings settings(q(*m_app / "settings.ini"), QSettings::IniFormat);
        LanguageCatalogue::instance().startUp(q(m_app->path()), q(*m_app / "language"), settings);
        Prompts::setTitle(QStringLiteral("QuilloXP"));
        // Later tests read openedUrls from this object to see which addresses a click opened.
        m_prompts = std::make_unique<test::ScriptedPrompts>();
    }

    void cleanup()
    {
        m_prompts.reset();
        m_app.reset();
    }

    // A new link shows the web address as both its address and caption, underlined, blue, with a
    // pointing hand, and wide enough for its text.
    void newLinkShowsItsUrl()
    {
        URLLabel link;
        QCOMPARE(link.url(), webUrl());
        QCOMPARE(link.text(), webUrl());
        QVERIFY(link.decoration());
        QCOMPARE(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(link.width() >= link.sizeHint().width());
    }

    void captionAndUrlAreIndependent()
    {
        URLLabel link;
        // setProperty returns true only for a declared property, so these checks also prove URL,
        // Caption and Decoration are declared.
        QVERIFY(link.setProperty("URL", QStringLiteral("https://elsewhere.example/")));
        // Changing the address leaves the caption as it was, and changing the caption below leaves
        // the address.
        QCOMPARE(link.text(), webUrl());
        QVERIFY(link.setProperty("Caption", QStringLiteral("Our home page")));
        QCOMPARE(link.url(), QStringLiteral("https://elsewhere.example/"));
        QVERIFY(link.setProperty("Decoration", false));
        QCOMPARE(link.decoration(), false);
        QVERIFY(link.width() >= link.sizeHint().width());
    }

    // Steps: E mouse enters, L mouse leaves, - Decoration off, + Decoration on. After each step
    // the underline is the matching character of `underlines`.
    void underlineFollowsTheMouse_data()
    {
        QTest::addColumn<bool>("decoration");
        QTest::addColumn<bool>("underlinedAtStart");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("underlines");
        QTest::newRow("on") << true << false << "ELEL"
                            << "1010";
        QTest::newRow("off") << false << false << "EL"
                             << "00";
        // Turning decoration off while hovered stops the label from touching the underline, so the
        // underline set on entering stays through leaving and entering again.
        QTest::newRow("turned off while over it") << true << false << "E-LE"
                                                  << "1111";
        // Turning decoration on while hovered underlines nothing until the next entry.
        QTest::newRow("turned on while over it") << false << false << "E+LE"
                                                 << "0001";
        // A font underlined from the start is cleared on leaving when decoration is on, and left
        // alone when it is off.
        QTest::newRow("underlined by its layout, on") << true << true << "EL"
                                                      << "10";
        QTest::newRow("underlined by its layout, off") << false << true << "EL"
                                                       << "11";
    }

    void underlineFollowsTheMouse()
    {
        QFETCH(bool, decoration);
        QFETCH(bool, underlinedAtStart);
        QFETCH(QString, steps);
        QFETCH(QString, underlines);
        URLLabel link;
        // Bold, italic and a 15-pixel size are checked after every step, so toggling the underline
        // must keep the rest of the font.
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(15);
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(underlinedAtStart);
        link.setFont(font);
        link.setDecoration(decoration);
        // The signals are counted regardless of decoration: one per E and one per L step.
        QSignalSpy entered(&link, &URLLabel::mouseEntered);
        QSignalSpy left(&link, &URLLabel::mouseLeft);

        for (qsizetype i = 0; i < steps.size(); ++i) {
            switch (steps[i].unicode()) {
            case 'E':
                enter(link);
                break;
            case 'L':
                leave(link);
                break;
            case '-':
                link.setDecoration(false);
                break;
            case '+':
                link.setDecoration(true);
                break;
            }
            // The character of underlines at the same index as the step gives the expected state.
            QCOMPARE(link.font().underline(), underlines[i] == u'1');
            QVERIFY(link.font().bold());
            QVERIFY(link.font().italic());
            QCOMPARE(link.font().pixelSize(), 15);
        }
        QCOMPARE(entered.count(), steps.count(u'E'));
        QCOMPARE(left.count(), steps.count(u'L'));
    }

    void clickOpensTheUrl_data()
    {
        QTest::addColumn<Qt::MouseButton>("pressed");
        QTest::addColumn<Qt::MouseButton>("released");
        QTest::addColumn<QPoint>("releasedAt");
        QTest::addColumn<bool>("opens");
        // Only a left press followed by a left release inside the label opens the address.
        QTest::newRow("left click") << Qt::LeftButton << Qt::LeftButton << QPoint(2, 2) << true;
        QTest::newRow("right click") << Qt::RightButton << Qt::RightButton << QPoint(2, 2) << false;
        QTest::newRow("released outside")
            << Qt::LeftButton << Qt::LeftButton << QPoint(-5, 2) << false;
        // With no press, the lone left release must not count as a click.
        QTest::newRow("release without a press")
            << Qt::NoButton << Qt::LeftButton << QPoint(2, 2) << false;
    }

    void clickOpensTheUrl()
    {
        QFETCH(Qt::MouseButton, pressed);
        QFETCH(Qt::MouseButton, released);
        QFETCH(QPoint, releasedAt);
        QFETCH(bool, opens);
        URLLabel link;
        link.setCaption(QStringLiteral("Visit us"));
        link.setUrl(QStringLiteral("https://quillo.example/download"));
        // Stays -1 when clicked is never emitted.
        qsizetype openedWhenSignalled = -1;
        // Records how many addresses were opened when clicked fires; a count of 1 shows the
        // address is opened before the signal.
        connect(&link, &URLLabel::clicked, this,
                [&] { openedWhenSignalled = m_prompts->openedUrls.size(); });

        // NoButton stands for skipping the press.
        if (pressed != Qt::NoButton)
            QTest::mousePress(&link, pressed, {}, QPoint(2, 2));
        // A release at x = -5 lies left of the label, outside it.
        QTest::mouseRelease(&link, released, {}, releasedAt);

        if (opens) {
            QCOMPARE(m_prompts->openedUrls, QStringList({"https://quillo.example/download"}));
            QCOMPARE(openedWhenSignalled, 1);
        } else {
            QCOMPARE(m_prompts->openedUrls, QStringList());
            QCOMPARE(openedWhenSignalled, -1);
        }
    }

    void partsAndPlaces_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QRect>("place"); // an empty size: sized to its content
        QTest::newRow("logo") << QByteArray("imgLogo") << QByteArray("quillo::Picture")
                              << QRect(16, 16, 32, 32);
        QTest::newRow("product") << QByteArray("lblProduct") << QByteArray("quillo::Label")
                                 << QRect(64, 16, 0, 0);
        QTest::newRow("copyright")
            << QByteArray("lblCopyright") << QByteArray("quillo::Label") << QRect(64, 40, 0, 0);
        QTest::newRow("web") << QByteArray("URLWeb") << QByteArray("quillo::URLLabel")
                             << QRect(64, 64, 0, 0);
        QTest::newRow("mail") << QByteArray("URLEmail") << QByteArray("quillo::URLLabel")
                              << QRect(64, 88, 0, 0);
        QTest::newRow("OK") << QByteArray("btnOK") << QByteArray("quillo::PushButton")
                            << QRect(280, 152, 105, 25);
    }

    void partsAndPlaces()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, kind);
        QFETCH(QRect, place);
        AboutWindow about;
        about.show();
        // The window has a fixed client size of 392 by 185.
        QCOMPARE(about.size(), QSize(392, 185));
        auto& widget = part<QWidget>(about, name.constData());
        // The class name carries its namespace, so only that exact class matches.
        QCOMPARE(QByteArray(widget.metaObject()->className()), kind);
        QCOMPARE(widget.pos(), place.topLeft());
        // An empty size in the data leaves the part's size to its content.
        if (!place.size().isEmpty())
            QCOMPARE(widget.size(), place.size());
        // Nothing is cut off and everything fits in the window.
        QVERIFY(widget.width() >= widget.sizeHint().width());
        QVERIFY(widget.height() >= widget.sizeHint().height());
        QVERIFY(about.rect().contains(widget.geometry()));
    }

    void createdWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("mainCaption");
        // Without a language file the built-in Chinese captions show, and the parent keeps the
        // title it was given.
        QTest::newRow("no language file") << "" << u"关于 QuilloXP"_qs << u"确定"_qs << "Main";
        // The [frmMain] section of the same file is expected to reach the parent window, whose
        // title becomes "Quillo main".
        QTest::newRow("English")
            << "[frmAbout]\nCaption=About\nlblProduct.Caption=X\nbtnOK.Caption=OK\n"
               "[frmMain]\nCaption=Quillo main\n"
            << "About QuilloXP"
            << "OK"
            << "Quillo main";
    }

    void createdWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(QString, ok);
        QFETCH(QString, mainCaption);
        if (!language.isEmpty())
            selectLanguage("en.lng", language.toStdString());
        Window main;
        // The object name matches the [frmMain] section name of the language file.
        main.setObjectName("frmMain");
        main.setWindowTitle("Main");

        AboutWindow about(&main);

        QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(about.windowTitle(), caption);
        QCOMPARE(main.windowTitle(), mainCaption);
        // The product label shows the name and version even when the file sets lblProduct.Caption
        // to X.
        QCOMPARE(part<Label>(about, "lblProduct").text(),
                 QStringLiteral("QuilloXP ") + config::kVersion);
        QCOMPARE(part<PushButton>(about, "btnOK").text(), ok);
        QCOMPARE(about.webLink().url(), webUrl());
        QCOMPARE(about.webLink().text(), webUrl());
        auto& mail = part<URLLabel>(about, "URLEmail");
        QCOMPARE(mail.url(), mailUrl());
        // The mail caption is "Email: " followed by the mail address from its eighth character on.
        QCOMPARE(mail.text(), QStringLiteral("Email: ") + mailUrl().mid(7));
        const QPixmap logo = part<Picture>(about, "imgLogo").pixmap();
        QVERIFY(!logo.isNull());
        // deviceIndependentSize keeps the comparison at 32 by 32 whatever the pixmap's device
        // pixel ratio.
        QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(32, 32));
        QCOMPARE(about.interLang().objectName(), QStringLiteral("InterLang"));
        QCOMPARE(about.interLang().parent(), &about);
        // No minimise or maximise buttons, a close button, and a fixed size since the minimum and
        // maximum sizes match.
        QVERIFY(!(about.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(about.minimumSize(), about.maximumSize());
    }

    // The product name must be appended to the translated caption only once, however often
    // translate() runs or the file changes.
    void laterTranslationsKeepTheTitleOnce()
    {
        selectLanguage("en.lng", "[frmAbout]\nCaption=About\n");
        AboutWindow about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About QuilloXP"));

        // This file has no Caption entry, so the title must stay as it is while the button caption
        // changes.
        test::writeFile(*m_app / "language/other.lng", "[frmAbout]\nbtnOK.Caption=Fine\n");
        about.interLang().setLngFile("other.lng");
        about.interLang().translate();
        about.interLang().translate();
        QCOMPARE(about.windowTitle(), QStringLiteral("About QuilloXP"));
        QCOMPARE(part<PushButton>(about, "btnOK").text(), QStringLiteral("Fine"));

        about.interLang().setLngFile("en.lng");
        about.interLang().translate();
        QCOMPARE(about.windowTitle(), QStringLiteral("About QuilloXP"));
    }

    // A font reset from the language file must enlarge the window's own labels but leave both
    // links at 13 pixels, SimSun and blue.
    void fontResetLeavesTheLinksAlone()
    {
        AboutWindow about;
        auto& web = part<URLLabel>(about, "URLWeb");
        auto& mail = part<URLLabel>(about, "URLEmail");
        // The underline changes must not hand the links' fonts back to the window.
        enter(web);
        leave(web);
        test::writeFile(*m_app / "language/big.lng", "[Font]\nResetFont=1\nFontSize=20\n");
        about.interLang().setLngFile("big.lng");
        about.interLang().translate();

        QCOMPARE(about.font().pointSize(), 20);
        auto& product = part<Label>(about, "lblProduct");
        QCOMPARE(product.font().pointSize(), 20);
        // The product label must grow with the larger font so that its text is not cut off.
        QVERIFY(product.width() >= product.sizeHint().width());
        for (auto* link : {&web, &mail}) {
            QCOMPARE(link->font().pixelSize(), 13);
            QCOMPARE(link->font().families().value(0), QStringLiteral("SimSun"));
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        }
    }

    void linksOpenTheirAddressAndTheWindowStays_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("web") << QByteArray("URLWeb") << webUrl();
        QTest::newRow("mail") << QByteArray("URLEmail") << mailUrl();
    }

    void linksOpenTheirAddressAndTheWindowStays()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, url);
        AboutWindow about;
        about.show();
        // (3, 3) lies inside the link, so this click counts.
        QTest::mouseClick(&part<URLLabel>(about, name.constData()), Qt::LeftButton, {},
                          QPoint(3, 3));
        QCOMPARE(m_prompts->openedUrls, QStringList({url}));
        // Opening an address must not close the About window.
        QVERIFY(about.isVisible());
    }

    void okAcceptsAndTheWindowShowsAgain()
    {
        AboutWindow about;
        about.show();
        // OK hides the window and sets the Accepted result, and the same window can be shown again
        // afterwards.
        QTest::mouseClick(&part<PushButton>(about, "btnOK"), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
        about.show();
        QVERIFY(about.isVisible());
    }

    // The offscreen screen is 800 x 600. Where the window is pushed back onto the screen its
    // frame's corner is checked, elsewhere its client area's, so that the frame width is no matter.
    void centredOverItsParentWithinTheScreen_data()
    {
        QTest::addColumn<QRect>("parent");
        QTest::addColumn<QPoint>("clientTopLeft");
        QTest::addColumn<bool>("pushedBack");
        // Centring the 392 by 185 window over a 600 by 400 parent at (100, 100) gives (100 + 104,
        // 100 + 107), which is (204, 207).
        QTest::newRow("centred") << QRect(100, 100, 600, 400) << QPoint(204, 207) << false;
        // A 400 by 300 parent at (700, 500) gives (704, 557), and the window may run off the 800
        // by 600 screen to the right and bottom.
        QTest::newRow("may pass the right and bottom edges")
            << QRect(700, 500, 400, 300) << QPoint(704, 557) << false;
        // Centring would give (-296, -193), so the frame is moved back to (0, 0); clientTopLeft is
        // not used for this row.
        QTest::newRow("kept off the left and top edges")
            << QRect(-300, -250, 400, 300) << QPoint() << true;
    }

    void centredOverItsParentWithinTheScreen()
    {
        QFETCH(QRect, parent);
        QFETCH(QPoint, clientTopLeft);
        QFETCH(bool, pushedBack);
        Window main;
        main.setGeometry(parent);
        main.show();
        AboutWindow about(&main);
        about.show();
        if (pushedBack)
            QCOMPARE(about.frameGeometry().topLeft(), QPoint(0, 0));
        else
            QCOMPARE(about.geometry().topLeft(), clientTopLeft);
        // Again at the next showing, after the parent has moved.
        about.hide();
        // Moving the parent by (10, 20) must move the centred window by the same amount at its
        // next showing.
        main.move(main.pos() + QPoint(10, 20));
        about.show();
        // The pushed-back case is not checked again after the move.
        if (!pushedBack)
            QCOMPARE(about.geometry().topLeft(), clientTopLeft + QPoint(10, 20));
    }

    void iconsDraw_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"quillo", "help", "about", "exit", "open", "folder", "split", "merge"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void iconsDraw()
    {
        QFETCH(QString, name);
        // Loads through the library's own code so that its resources are linked in.
        AboutWindow about;
        // Each named icon must draw at 24 and 32 pixels.
        const QIcon icon = programIcon(name);
        for (int size : {24, 32}) {
            const QImage image = icon.pixmap(size).toImage();
            QVERIFY2(!image.isNull(),
                     "the icon does not draw: SVG icon engine or drawn sizes missing");
            QCOMPARE(image.size(), QSize(size, size));
            // The centre pixel or the one a third of the way down must not be fully transparent,
            // so a blank image fails.
            QVERIFY(image.pixelColor(size / 2, size / 2).alpha() > 0 ||
                    image.pixelColor(size / 2, size / 3).alpha() > 0);
        }
    }
};

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
