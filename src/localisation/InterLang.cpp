/*
 * Applies a language file to the program's windows and answers message and file-location lookups
 * from it. file() loads the file lazily from the path the catalogue gives, and loads it again when
 * that path changes. translate() copies the file, then translateWindow() may reset the font and
 * passes each key of the window's section to translateEntry(). translateEntry() walks the dotted
 * path through owned components, shows the old and new value to the OnTranslate handler and writes
 * the result through setPropertyValue(). Text properties take the value as it is; list properties
 * are split on the separator, and an int ItemIndex is restored afterwards.
 */
#include "InterLang.h"

#include "AccessibleNames.h"
#include "Label.h"
#include "LanguageCatalogue.h"
#include "LanguageFile.h"
#include "Window.h"

#include <QFont>
#include <QMetaProperty>
#include <optional>

namespace quillo {

namespace {

bool isBlankOrControl(QChar c)
{
    // Every code unit up to the space counts, so tabs, line breaks and the other C0 controls are
    // trimmed along with blanks, while non-ASCII spaces are kept.
    return c.unicode() <= 0x20;
}

QString trimmedOfControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Example: "\t Caption \r" comes out as "Caption".
    while (start < end && isBlankOrControl(text[start]))
        ++start;
    while (end > start && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Head and rest of a dotted path, both trimmed.
std::pair<QString, QString> splitFirst(const QString& path)
{
    // Only the first dot splits: "Edit1.Label.Caption" gives "Edit1" and "Label.Caption", and the
    // caller splits the rest again.
    const auto dot = path.indexOf(u'.');
    if (dot < 0)
        return {trimmedOfControls(path), QString()};
    return {trimmedOfControls(path.left(dot)), trimmedOfControls(path.mid(dot + 1))};
}

// Published properties are found by name without regard to letter case.
std::optional<QMetaProperty> findProperty(const QObject& object, const QString& name)
{
    const auto* meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const auto property = meta->property(i);
        // The first property in declaration order that matches wins, inherited ones included,
        // since the index starts at 0.
        if (QString::fromLatin1(property.name()).compare(name, Qt::CaseInsensitive) == 0)
            return property;
    }
    return std::nullopt;
}

QObject* findOwned(QObject& owner, const QString& name)
{
    // Only a window owns components; a path through a control names nothing.
    auto* window = qobject_cast<Window*>(&owner);
    if (window == nullptr)
        return nullptr;
    for (auto* component : window->ownedComponents()) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

// An edit box with its own label takes its "Caption" on that label.
QObject& captionTarget(QObject& component)
{
    const auto property = findProperty(component, QStringLiteral("EditLabel"));
    // findProperty also accepts other letter cases, so the second test demands the exact spelling
    // "EditLabel" before the label is used.
    if (!property || property->name() != QByteArrayLiteral("EditLabel"))
        return component;
    // When the property holds no Label, because it is null or of another type, the component
    // itself takes the caption.
    auto* label = qobject_cast<Label*>(property->read(&component).value<QObject*>());
    return label != nullptr ? *label : component;
}

std::string toBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

InterLang::InterLang(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("InterLang"));
}

InterLang::~InterLang() = default;

void InterLang::setSeparator(const QString& separator)
{
    // A separator made only of blanks or controls falls back to ","; any other is stored
    // untrimmed, so " ; " splits only on that three-character run.
    m_separator = trimmedOfControls(separator).isEmpty() ? QStringLiteral(",") : separator;
}

void InterLang::setLngFile(const QString& fileName)
{
    m_lngFile = fileName;
    // Dropping the kept file makes file() read it again even when the same name is set.
    m_file.reset();
}

const LanguageFile& InterLang::file() const
{
    // The path is resolved on every call, so a changed language folder is noticed; a name that is
    // not a bare file name gives an empty path, which loads as an empty file.
    auto path = LanguageCatalogue::instance().languageFilePath(m_lngFile);
    if (!m_file || path != m_filePath) {
        m_file = std::make_unique<LanguageFile>(LanguageFile::load(path));
        m_filePath = std::move(path);
    }
    return *m_file;
}

QString InterLang::getMessage(const QString& key) const
{
    // The key doubles as the default, so a missing entry shows the key itself.
    return file().read(QStringLiteral("Messages"), key, key);
}

QString InterLang::getFileLocate(const QString& key) const
{
    return file().read(QStringLiteral("FileLocate"), key);
}

void InterLang::translate()
{
    if (m_onBeforeTranslation)
        m_onBeforeTranslation(*this);
    // A copy: a handler that selects another language must not pull the file from under the loop.
    const LanguageFile current = file();
    // The list as it stands now: a window created by a handler is not visited.
    const auto windows = Window::windows();
    for (auto* window : windows)
        translateWindow(*window, current);
    if (m_onAfterTranslation)
        m_onAfterTranslation(*this);
}

void InterLang::translateWindow(Window& window, const LanguageFile& file)
{
    // The window's object name, as UTF-8, names its section.
    const auto section = toBytes(window.objectName());
    if (file.profile().readFlag("Font", "ResetFont", false)) {
        // Controls with a font of their own keep it; the others follow their window.
        QFont font = window.font();
        const auto name = file.text().decode(file.profile().readString("Font", "FontName", ""));
        if (!name.isEmpty())
            font.setFamily(name);
        // A FontSize of 0 or less keeps the window's point size; an absent key reads as 8.
        const auto size = file.profile().readInteger("Font", "FontSize", 8);
        if (size > 0)
            font.setPointSize(size);
        window.setFont(font);
    }
    for (const auto& key : file.profile().keys(section)) {
        // Key and value are both decoded with the file's code page before the path is resolved.
        translateEntry(window, file.text().decode(key),
                       file.text().decode(file.profile().readString(section, key, "")));
    }
    // Screen readers say the texts the window now shows.
    AccessibleNames::nameControls(window);
}

void InterLang::translateEntry(Window& window, QString path, QString value)
{
    path = trimmedOfControls(path);
    if (path.isEmpty())
        return;
    QObject* current = &window;
    // Each dotted step must name a component owned by the current object, so
    // "Panel.Button.Caption" stops at "Button" unless Panel is itself a Window.
    while (path.contains(u'.')) {
        const auto [head, rest] = splitFirst(path);
        path = rest;
        current = findOwned(*current, head);
        if (current == nullptr)
            return;
    }
    // The comparison is exact in letter case and comes after trimming, and the redirect to the
    // label happens before the property filter below.
    if (path == u"Caption")
        current = &captionTarget(*current);
    // An empty value never overwrites a text, and every property other than these three is
    // ignored.
    if (value.isEmpty() || (path != u"Caption" && path != u"Hint" && path != u"Items"))
        return;
    if (m_onTranslate) {
        QString oldValue;
        const auto property = findProperty(*current, path);
        // oldValue stays empty when the property is missing or not a text, for example for a list
        // of Items.
        if (property && property->metaType().id() == QMetaType::QString)
            oldValue = property->read(current).toString();
        m_onTranslate(*this, current, path, oldValue, value);
    }
    // The value is applied as the handler left it.
    setPropertyValue(*current, path, value);
}

void InterLang::setPropertyValue(QObject& component, const QString& propertyName,
                                 const QString& value)
{
    const auto property = findProperty(component, propertyName);
    if (!property)
        return;
    const auto type = property->metaType().id();
    if (type == QMetaType::QString) {
        property->write(&component, value);
        return;
    }
    // Only a list of texts takes items; the selection survives where the kind keeps one.
    if (type != QMetaType::QStringList)
        return;
    const auto itemIndex = findProperty(component, QStringLiteral("ItemIndex"));
    const bool keepsIndex = itemIndex && itemIndex->metaType().id() == QMetaType::Int;
    // The index is read before the items are replaced, because replacing them may reset it.
    const auto remembered = keepsIndex ? itemIndex->read(&component) : QVariant();
    setListProperty(component, *property, value);
    if (keepsIndex)
        itemIndex->write(&component, remembered);
}

void InterLang::setListProperty(QObject& component, const QMetaProperty& property,
                                const QString& value)
{
    QStringList items;
    QString rest = value;
    // Example with ",": "One, Two,,Three, " gives "One", "Two", "" and "Three"; inner empty items
    // are kept, and only an empty last one is dropped.
    for (auto at = rest.indexOf(m_separator); at >= 0; at = rest.indexOf(m_separator)) {
        items.append(trimmedOfControls(rest.left(at)));
        rest = rest.mid(at + m_separator.size());
    }
    if (const auto last = trimmedOfControls(rest); !last.isEmpty())
        items.append(last);
    property.write(&component, items);
}

} // namespace quillo
