#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace quillo {

/// A new component of `parent` carrying its fixed name, which language files and tests address.
template <typename Kind, typename Parent>
Kind* makeNamed(Parent* parent, const char* name)
{
    auto* component = new Kind(parent);
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

/// A new named control of `parent` at `place`.
template <typename Kind, typename Parent>
Kind* makeNamed(Parent* parent, const char* name, const QRect& place)
{
    auto* widget = makeNamed<Kind>(parent, name);
    widget->setGeometry(place);
    return widget;
}

/// Keyboard focus moves through `widgets` in this order.
inline void chainTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (auto* widget : widgets) {
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace quillo
