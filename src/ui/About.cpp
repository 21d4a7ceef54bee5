#include "About.h"

#include "InterLang.h"
#include "Label.h"
#include "LanguageCatalogue.h"
#include "Look.h"
#include "Picture.h"
#include "Prompts.h"
#include "PushButton.h"
#include "QuilloConfig.h"
#include "Resources.h"
#include "URLLabel.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

namespace quillo {

namespace {

constexpr int kClientWidth = 392;
constexpr int kClientHeight = 185;

Label* newPlainLabel(QWidget* parent, const char* name, int left, int top)
{
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setAutoFillBackground(false);
    label->move(left, top);
    QObject::connect(label, &Label::captionChanged, label, &QWidget::adjustSize);
    return label;
}

// The link sizes itself to its text, so only its top left corner is placed here.
URLLabel* newLink(QWidget* parent, const char* name, int left, int top)
{
    auto* link = new URLLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setFont(look::windowFont(13));
    link->setDecoration(true);
    link->move(left, top);
    return link;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : Window(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(look::windowFont(12));
    look::paintWhite(*this);

    // Created first so that it also comes first in the keyboard order.
    m_btnOK = new PushButton(this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setText(QStringLiteral("确定"));
    m_btnOK->setGeometry(280, 152, 105, 25);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    m_imgLogo = new Picture(this);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_imgLogo->move(16, 16);

    m_lblProduct = newPlainLabel(this, "lblProduct", 64, 16);
    m_lblCopyright = newPlainLabel(this, "lblCopyright", 64, 40);
    m_lblCopyright->setCaption(QStringLiteral("Copyright © 2002-2026 Quillo developers"));

    m_urlWeb = newLink(this, "URLWeb", 64, 64);
    m_urlWeb->setUrl(QString::fromUtf8(config::kUrlWeb));
    m_urlWeb->setCaption(m_urlWeb->url());

    m_urlEmail = newLink(this, "URLEmail", 64, 88);
    m_urlEmail->setUrl(QString::fromUtf8(config::kUrlMail));
    QString address = m_urlEmail->url();
    if (address.startsWith(QLatin1String("mailto:")))
        address.remove(0, 7);
    m_urlEmail->setCaption(QStringLiteral("Email: ") + address);

    m_interLang = new InterLang(this);
    m_interLang->setSeparator(QStringLiteral(","));
    m_interLang->setOnAfterTranslation(
        [this](InterLang& sender) { interLangAfterTranslation(sender); });

    m_interLang->setLngFile(LanguageCatalogue::instance().selectedLanguage());
    m_interLang->translate();

    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = programIcon(QStringLiteral("quillo"));
    m_imgLogo->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatio()));
    m_imgLogo->adjustSize();

    // After the translation on purpose: the product line never comes from a language file.
    m_lblProduct->setCaption(Prompts::title() + u' ' + QString::fromUtf8(config::kVersion));
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::interLangAfterTranslation(InterLang&)
{
    // A file without a caption leaves the previous one, which already ends in the title.
    const QString suffix = u' ' + Prompts::title();
    if (!windowTitle().endsWith(suffix))
        setWindowTitle(windowTitle() + suffix);
}

void AboutWindow::changeEvent(QEvent* event)
{
    Window::changeEvent(event);
    // A language file's font reaches the plain labels after the window; keep them sized to fit.
    if (event->type() == QEvent::FontChange && m_lblCopyright != nullptr) {
        m_lblProduct->adjustSize();
        m_lblCopyright->adjustSize();
    }
}

void AboutWindow::showEvent(QShowEvent* event)
{
    placeOverParent();
    Window::showEvent(event);
}

void AboutWindow::placeOverParent()
{
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QScreen* screen = owner != nullptr ? owner->screen() : this->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    const QRect host = owner != nullptr ? owner->frameGeometry() : available;
    const QSize mine = frameGeometry().size();
    QPoint topLeft(host.x() + (host.width() - mine.width()) / 2,
                   host.y() + (host.height() - mine.height()) / 2);
    // Past the right or bottom edge the title bar can still be reached; past the top it cannot.
    topLeft.setX(std::max(topLeft.x(), available.left()));
    topLeft.setY(std::max(topLeft.y(), available.top()));
    move(topLeft);
}

} // namespace quillo
