// SPDX-License-Identifier: MIT
#pragma once
// Says a text to a screen reader without moving the focus or changing what the window shows.
// The one place where the screen reader's releases differ (docs/architecture.md): from Qt 6.8
// the platform's own announcement, which a screen reader speaks and brailles without a role
// word; before it, a child of no size with the notification role, shown anew for each text,
// whose showing Qt 6.4's bridge sends and Orca 43 speaks. Nothing is done while no assistive
// technology listens.
#include <QString>
#include <QWidget>

namespace morvel::ui {

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);
    void Say(const QString& text);
    // A control's new name, as its caption changed: from Qt 6.8 the bridge sends the name
    // change with its text, which the screen reader speaks itself; before, it is said here.
    void SayNewName(const QString& name);
    const QString& Text() const { return text_; }

signals:
    // Each text the window says, whether or not anything listens.
    void Said(const QString& text);

private:
    QString text_;
};

}  // namespace morvel::ui
