// SPDX-License-Identifier: MIT
#pragma once
// Says a text to a screen reader without moving the focus or changing what the window shows:
// a child of no size with the notification role, shown anew for each text. Qt 6.4's bridge
// sends a notification's showing to AT-SPI, and Orca speaks a notification as it shows
// (docs/architecture.md says why this and not another event).
#include <QString>
#include <QWidget>

namespace morvel::ui {

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);
    void Say(const QString& text);
    const QString& Text() const { return text_; }

private:
    QString text_;
};

}  // namespace morvel::ui
