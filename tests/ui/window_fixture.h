#pragma once
// Helpers for driving the live main window as a user does: keys found by object name,
// pressed by real mouse clicks and key events.
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "display_line.h"
#include "handler_guard.h"
#include "key_table.h"
#include "morvel_test/key_script.h"
#include "tform2.h"
#include "utf.h"

namespace morvel::testing_ui {

struct RecordedError {
    std::string cls;
    std::u16string message;
};

// A shown main window whose errors are recorded instead of being shown in a box.
class LiveWindow {
public:
    LiveWindow() {
        ui::ApplyApplicationSettings();  // as the application object does
        ui::SetExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                lastError = RecordedError{x.ClassName(), x.Message()};
            } catch (...) {
                lastError = RecordedError{"other", u""};
            }
        });
        form = std::make_unique<ui::TForm2>();
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
    }
    ~LiveWindow() { ui::SetExceptionHandler(nullptr); }

    QPushButton* Button(int n) const {
        return form->findChild<QPushButton*>(QStringLiteral("Button%1").arg(n));
    }
    QPushButton* Button(Key k) const { return Button(InfoOf(k).button); }
    ui::DisplayLine* Line(const char* name) const {
        return form->findChild<ui::DisplayLine*>(QString::fromLatin1(name));
    }
    QString CalcSpace() const { return Line("CalcSpace")->text(); }
    QString ResultDisplay() const { return Line("ResultDisplay")->text(); }

    // Clicks the keys of a script such as u"1 2 + 3 =" with the mouse; a settings change in
    // it takes effect between two clicks, as a reload would. Each click starts with no error.
    void Click(std::u16string_view script) {
        for (const test::ScriptStep& step : test::ParseKeyScript(script)) {
            if (step.settings) {
                SetNumberSettings(*step.settings);
            } else {
                lastError.reset();
                QTest::mouseClick(Button(*step.key), Qt::LeftButton);
            }
        }
    }

    std::optional<RecordedError> lastError;
    std::unique_ptr<ui::TForm2> form;
};

// A text drawn in a font, right and bottom aligned as the lines draw it, mnemonics shown.
inline QImage DrawnText(const QFont& font, const QString& text) {
    QImage image(480, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignRight | Qt::AlignBottom | Qt::TextShowMnemonic, text);
    return image;
}

}  // namespace morvel::testing_ui
