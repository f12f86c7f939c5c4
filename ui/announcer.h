// SPDX-License-Identifier: MIT
#pragma once
// Says a text to a screen reader without moving the focus or changing what the window shows.
// The one place where the screen reader's releases differ (docs/architecture.md): from Qt 6.8
// the platform's own announcement, which a screen reader speaks and brailles without a role
// word. Before it, a status bar's notification, shown anew for each text: its showing is what
// Qt 6.4's bridge sends, and a status bar's message is read without a role word, its text
// from the label inside, which braille shows too. Nothing is done while no assistive
// technology listens.
#include <QString>
#include <QWidget>

class QLabel;

namespace morvel::ui {

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);
    void Say(const QString& text);
    // A control's new name, as its caption changed: from Qt 6.8 the bridge sends the name
    // change with its text, which the screen reader speaks itself; before, it is said here.
    void SayNewName(const QString& name);
    // Whether anything would hear what is said: texts need not be made when nothing does.
    bool Listened() const;

signals:
    // Each text the window says, whether or not anything listens.
    void Said(const QString& text);

private:
    QWidget* notice_ = nullptr;  // before Qt 6.8 only
    QLabel* noticeText_ = nullptr;
};

// The notification inside the announcer: a class of its own for its accessible role.
class AnnouncerNotice : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

}  // namespace morvel::ui
