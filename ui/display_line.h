// SPDX-License-Identifier: MIT
#pragma once
// One display line: plain text only, right and bottom aligned, one line, never wrapped or
// shortened; a text wider than the line is cut at its left edge. No background of its own.
// Lighter than a label: setting the text only schedules a repaint, since the line never
// changes its size (a label asks its parent to lay out again on every text).
#include <QWidget>

namespace morvel::ui {

class DisplayLine : public QWidget {
    Q_OBJECT
public:
    explicit DisplayLine(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    Qt::Alignment alignment() const { return Qt::AlignRight | Qt::AlignBottom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace morvel::ui
