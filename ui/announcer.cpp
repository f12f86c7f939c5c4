// SPDX-License-Identifier: MIT
#include "announcer.h"

#include <QAccessible>
#include <QLabel>
#include <QMetaMethod>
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    hide();
#else
    // Of no size, but showing: a child shown in a hidden parent sends nothing.
    notice_ = new AnnouncerNotice(this);
    notice_->setObjectName(QStringLiteral("AnnouncerNotice"));
    notice_->setGeometry(0, 0, 0, 0);
    noticeText_ = new QLabel(notice_);
    noticeText_->setObjectName(QStringLiteral("AnnouncerText"));
    notice_->hide();
    show();
#endif
}

void Announcer::Say(const QString& text) {
    if (text.isEmpty()) return;
    emit Said(text);
    if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From the window, which is showing: a screen reader may pass over events of hidden objects.
    QAccessibleAnnouncementEvent event(window(), text);
    QAccessible::updateAccessibility(&event);
#else
    // Shown and hidden again at once: a status bar's message is read whether or not it still
    // shows, and nothing stale stays for a review of the window.
    noticeText_->setText(text);
    notice_->show();
    notice_->hide();
#endif
}

bool Announcer::Listened() const {
    return QAccessible::isActive() || isSignalConnected(QMetaMethod::fromSignal(&Announcer::Said));
}

void Announcer::SayNewName(const QString& name) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!name.isEmpty()) emit Said(name);
#else
    Say(name);
#endif
}

}  // namespace morvel::ui
