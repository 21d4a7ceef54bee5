#pragma once

#include "Label.h"

namespace quillo {

/**
 * A text label that acts as a link: blue, with a pointing-hand cursor, underlined while the mouse
 * is over it (when `Decoration` is on). A left click hands `URL` to the desktop through
 * Prompts::openUrl() and then raises clicked().
 *
 * The caption starts as the URL but is independent of it afterwards, so that a language file can
 * rename the link without changing where it leads. The label sizes itself to its caption and font.
 */
class URLLabel : public Label
{
    Q_OBJECT
    Q_PROPERTY(bool Decoration READ decoration WRITE setDecoration)
    Q_PROPERTY(QString URL READ url WRITE setUrl)

public:
    explicit URLLabel(QWidget* parent = nullptr);

    /// Whether the mouse underlines the text. Changing it leaves the present underline as it is.
    bool decoration() const { return m_decoration; }
    void setDecoration(bool decoration) { m_decoration = decoration; }

    /// The address a click opens. Changing it leaves the caption as it is.
    const QString& url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

signals:
    void mouseEntered();
    void mouseLeft();
    /// After the URL has been handed to the desktop.
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setUnderline(bool underline);

    bool m_decoration = true;
    QString m_url;
    bool m_pressed = false;
};

} // namespace quillo
