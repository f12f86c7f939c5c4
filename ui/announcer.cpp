// SPDX-License-Identifier: MIT
#include "announcer.h"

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
    text_ = text;
    // Shown and hidden again at once: the screen reader reads the text as the showing arrives,
    // and nothing stale stays for its review of the window.
    show();
    hide();
}

}  // namespace morvel::ui
