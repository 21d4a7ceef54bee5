#include "AccessibleNames.h"

#include "Window.h"

#include <QLabel>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QWidget>

namespace quillo {

namespace {

QString captionOf(const QObject& object)
{
    const auto index = object.metaObject()->indexOfProperty("Caption");
    if (index < 0)
        return {};
    const auto value = object.metaObject()->property(index).read(&object);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The label whose buddy the control is: it lies beside the control, in the same parent.
QString labelOf(const QWidget& control)
{
    const auto* parent = control.parentWidget();
    if (parent == nullptr)
        return {};
    for (const auto* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == &control && !label->text().isEmpty())
            return label->text();
    }
    return {};
}

// The caption of the nearest group or page around the control, inside its window.
QString enclosingCaption(const QWidget& control)
{
    for (const auto* parent = control.parentWidget();
         parent != nullptr && qobject_cast<const Window*>(parent) == nullptr;
         parent = parent->parentWidget()) {
        if (auto caption = captionOf(*parent); !caption.isEmpty())
            return caption;
    }
    return {};
}

bool isNamedControl(const QWidget& widget)
{
    const auto name = widget.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           !name.startsWith(QLatin1String("_q_")) &&
           qobject_cast<const Window*>(&widget) == nullptr;
}

} // namespace

void AccessibleNames::nameControls(QWidget& root)
{
    if (isNamedControl(root))
        nameControl(root);
    for (auto* widget : root.findChildren<QWidget*>()) {
        // Another window's controls are named with that window.
        if (isNamedControl(*widget) && widget->window() == root.window())
            nameControl(*widget);
    }
}

void AccessibleNames::nameControl(QWidget& control)
{
    // A label's text is what it tells, and code changes it (a file's size): a reader reads the
    // text it shows at that moment, which a name set here would hide.
    if (qobject_cast<QLabel*>(&control) != nullptr) {
        control.setAccessibleName(QString());
        return;
    }
    control.setAccessibleName(derivedName(control));
}

QString AccessibleNames::derivedName(const QWidget& control)
{
    for (const auto& text :
         {labelOf(control), captionOf(control), control.toolTip(), enclosingCaption(control)}) {
        if (auto name = withoutMnemonic(text).trimmed(); !name.isEmpty())
            return name;
    }
    return {};
}

QString AccessibleNames::withoutMnemonic(const QString& caption)
{
    // East Asian captions put the mnemonic in brackets after the text: "打开(&O)".
    static const QRegularExpression kBracketed(QStringLiteral("[(（]&[^&][)）]"));
    QString text = caption;
    text.remove(kBracketed);
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // "&x" reads "x", "&&" reads "&"
        else if (text[i] == u'&')
            continue;
        name += text[i];
    }
    return name;
}

} // namespace quillo
