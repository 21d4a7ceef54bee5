#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QMetaProperty;

namespace quillo {

class LanguageFile;
class Window;

/**
 * Uses the selected language file: looks up message texts and file locations by key, and
 * translates every window that exists from the file's font settings and window sections.
 *
 * A window section addresses "Caption", "Hint" or "Items" of the window itself or of a component
 * it owns ("Name.Property"), names matching without regard to letter case and property names
 * spelled exactly. The file, in the catalogue's language folder, is read on first use and kept
 * until the language is set again (also to the same name) or the folder changes: a lookup per
 * progress step must not parse the file each time. Not for use from several threads at once.
 */
class InterLang : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString LngFile READ lngFile WRITE setLngFile)
    Q_PROPERTY(QString Separator READ separator WRITE setSeparator)

public:
    using NotifyEvent = std::function<void(InterLang& sender)>;
    /// Raised before an entry is applied; what the handler leaves in newValue is applied.
    using TranslateEvent =
        std::function<void(InterLang& sender, QObject* component, const QString& propertyName,
                           const QString& oldValue, QString& newValue)>;

    explicit InterLang(QObject* parent = nullptr);
    ~InterLang() override;

    /// The language file's name inside the language folder; empty for none.
    const QString& lngFile() const { return m_lngFile; }
    /// Selects the file and drops the one kept: the next lookup reads it anew.
    void setLngFile(const QString& fileName);

    /// Splits the items of an "Items" value; a blank or empty value stores ",".
    const QString& separator() const { return m_separator; }
    void setSeparator(const QString& separator);

    void setOnBeforeTranslation(NotifyEvent handler) { m_onBeforeTranslation = std::move(handler); }
    void setOnAfterTranslation(NotifyEvent handler) { m_onAfterTranslation = std::move(handler); }
    void setOnTranslate(TranslateEvent handler) { m_onTranslate = std::move(handler); }

    /// Applies the file to every window that exists, shown or hidden, in creation order, and
    /// names their controls for screen readers after the texts they now show.
    void translate();

    /// The text of `key` in the section Messages; the key itself when the file has none.
    QString getMessage(const QString& key) const;

    /// The text of `key` in the section FileLocate; empty when the file has none.
    QString getFileLocate(const QString& key) const;

private:
    const LanguageFile& file() const;
    void translateWindow(Window& window, const LanguageFile& file);
    void translateEntry(Window& window, QString path, QString value);
    void setPropertyValue(QObject& component, const QString& propertyName, const QString& value);
    void setListProperty(QObject& component, const QMetaProperty& property, const QString& value);

    QString m_lngFile;
    mutable std::unique_ptr<LanguageFile> m_file; ///< the file as last read; null: read on use
    mutable QString m_filePath;                   ///< where m_file was read from
    QString m_separator = QStringLiteral(",");
    NotifyEvent m_onBeforeTranslation;
    NotifyEvent m_onAfterTranslation;
    TranslateEvent m_onTranslate;
};

} // namespace quillo
