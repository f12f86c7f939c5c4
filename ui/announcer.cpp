// SPDX-License-Identifier: MIT
#include "announcer.h"

#include <QAccessible>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace morvel::ui {

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::Say(const QString& text) {
    if (text.isEmpty()) return;
    emit Said(text);
    if (!QAccessible::isActive()) return;
    text_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From the window, which is showing: a screen reader may pass over events of hidden objects.
    QAccessibleAnnouncementEvent event(window(), text);
    QAccessible::updateAccessibility(&event);
#else
    // Shown and hidden again at once: the screen reader reads the text as the showing arrives,
    // and nothing stale stays for its review of the window.
    show();
    hide();
#endif
}

void Announcer::SayNewName(const QString& name) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!name.isEmpty()) emit Said(name);
#else
    Say(name);
#endif
}

}  // namespace morvel::ui
