// SPDX-License-Identifier: MIT
#include "application.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <new>

#include "app_title.h"
#include "errors.h"
#include "fonts.h"
#include "form_layout.h"
#include "handler_guard.h"
#include "main_window.h"
#include "regional_settings.h"

namespace morvel::app {
namespace {

QString MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return QString::fromStdU16String(e.Message());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("メモリが不足しています");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("予期しないエラーが発生しました");
    }
}

// The box belongs to the window active at that moment, which is the main window when a key
// raised the error; where none is active (a press through a screen reader), the main window.
QWidget* OwnerWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<ui::MainWindow*>(top) && top->isVisible()) return top;
    }
    return nullptr;
}

// A message too wide for the screen, such as one that quotes an operand thousands of digits
// long, which a label cannot break: shown whole in a read-only view that wraps anywhere and
// scrolls, in the label's place, so that the box stays on the screen and its OK button in reach.
void FitToScreen(QMessageBox& box) {
    QLabel* label = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>()) {
        if (l->text() == box.text()) label = l;
    }
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen) return;
    const QRect room = screen->availableGeometry();
    const int widest = room.width() / 2;
    if (label->fontMetrics().horizontalAdvance(label->text()) <= widest) return;
    auto* view = new QPlainTextEdit(label->text(), &box);
    view->setObjectName(QStringLiteral("ErrorBoxText"));
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAnywhere);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(label->font());
    view->setFixedWidth(widest);
    view->setFixedHeight(room.height() / 3);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    label->hide();
    grid->addWidget(view, row, column, rows, columns);
}

}  // namespace

void ChoosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The number settings before any window, then title and icon.
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    regional_ = std::make_unique<RegionalSettings>();
    regional_->WatchLocaleService();
    title_ = ApplicationTitleFromPath(applicationFilePath());
    setDesktopFileName(QStringLiteral(MORVEL_APP_ID));  // matches the window to its launcher
    setFont(ui::FontOfPixels(ui::kWindowFontPixels));
    ui::SetExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
}

Application::~Application() { ui::SetExceptionHandler(nullptr); }

void Application::HandleException(std::exception_ptr error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (!error) return;
    ShowException(MessageOf(error));
}

void Application::ShowException(const QString& message) {
    const QPointer<QWidget> owner = OwnerWindow();
    const QPointer<QWidget> focus = focusWidget();
    {
        QMessageBox box(QMessageBox::Critical, title_, ErrorBoxText(message), QMessageBox::Ok,
                        owner);
        box.setObjectName(QStringLiteral("ErrorBox"));
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        FitToScreen(box);
        box.exec();
    }
    // Not every platform hands activation back when the box goes: do it here.
    if (owner && owner->isVisible()) owner->activateWindow();
    if (focus && focus->isVisible()) focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace morvel::app
