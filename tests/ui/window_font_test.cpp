// SPDX-License-Identifier: MIT
// Under a private font configuration whose "Segoe UI" has no Japanese glyphs (private_fonts.py):
// every caption of the keys and the menu still draws real glyphs, none the empty box, and the
// unshaped texts still draw as shaped ones.
#include <QGlyphRun>
#include <QMenuBar>
#include <QRawFont>
#include <QTextLayout>

#include "fonts.h"
#include "morvel_test/window_fixture.h"

using namespace morvel;
using namespace morvel::test;

namespace {

// The glyphs a text draws in a font, fallbacks included; glyph 0 is the empty box.
QString MissingGlyphs(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString missing;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) missing += QStringLiteral(" box in ") + run.rawFont().familyName();
        }
    }
    return missing;
}

}  // namespace

class WindowFontTest : public QObject {
    Q_OBJECT
private slots:
    void init() { FailOnQtWarnings(); }

    void latinSegoeIsInstalled() {
        QVERIFY2(QFontInfo(ui::FontOfPixels(12)).family() == QStringLiteral("Segoe UI"),
                 "run under private_fonts.py, which installs a Latin-only \"Segoe UI\"");
    }

    void everyCaptionDrawsItsGlyphs() {
        LiveWindow w;
        QList<QPair<QFont, QString>> texts;
        for (QPushButton* b : w.window->findChildren<QPushButton*>()) {
            texts.append({b->font(), b->text()});
        }
        texts.append({w.Button(Key::StayOnTop)->font(), QStringLiteral("固定中")});
        for (QAction* a : w.window->menuBar()->actions()) {
            texts.append({w.window->menuBar()->font(), a->text().remove(QLatin1Char('&'))});
            if (a->menu()) {
                for (QAction* item : a->menu()->actions()) {
                    texts.append({a->menu()->font(), item->text().remove(QLatin1Char('&'))});
                }
            }
        }
        QVERIFY(texts.size() >= 22 + 1 + 5);
        for (const auto& [font, text] : texts) {
            const QString missing = MissingGlyphs(font, text);
            QVERIFY2(missing.isEmpty(), qPrintable(text + missing));
        }
    }

    void unshapedTextsDrawAsShaped() {
        LiveWindow w;
        QStringList texts{QStringLiteral("固定中")};
        for (QPushButton* b : w.window->findChildren<QPushButton*>()) texts << b->text();
        for (QAction* a : w.window->menuBar()->actions()) texts << a->text();
        for (const QString& text : texts) {
            QVERIFY2(DrawnText(w.Button(Key::StayOnTop)->font(), text) ==
                         DrawnText(ui::FontOfPixels(12), text),
                     qPrintable(text));
        }
    }
};

QTEST_MAIN(WindowFontTest)
#include "window_font_test.moc"
