#include "tapplication.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPointer>
#include <QWidget>
#include <new>

#include "app_title.h"
#include "errors.h"
#include "fonts.h"
#include "form_layout.h"
#include "handler_guard.h"
#include "regional_settings.h"
#include "shutdown_signals.h"
#include "tform2.h"

// The icon lives in this library's resources, so that any copy of the binary has it.
static void InitIconResource() { Q_INIT_RESOURCE(morvel); }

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

// A message too wide for the screen, such as one that quotes an operand thousands of digits
// long, which a label cannot break: shown whole in a read-only view that wraps anywhere and
// scrolls, so that the box stays on the screen and its OK button in reach.
void FitToScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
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

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Run-time start: the number settings before any window, then title and icon.
    InitIconResource();
    ui::ApplyApplicationSettings();
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
    regional_ = std::make_unique<RegionalSettings>();
    regional_->WatchLocaleService();
    title_ = ApplicationTitleFromPath(applicationFilePath());
    setDesktopFileName(QStringLiteral(MORVEL_APP_ID));  // matches the window to its launcher
    setFont(ui::FontOfPixels(ui::kWindowFontPixels));
    ui::SetExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
    shutdown_ = std::make_unique<ShutdownSignals>();
}

TApplication::~TApplication() {
    ui::SetExceptionHandler(nullptr);
    delete mainForm_;  // the application owns the window
    mainForm_ = nullptr;
}

void TApplication::Initialize() {}

void TApplication::CreateForm(ui::TForm2*& form) {
    form = nullptr;
    ui::Guarded([&] {
        form = new ui::TForm2();
        if (mainForm_ == nullptr) mainForm_ = form;
    });
}

int TApplication::Run() {
    if (mainForm_ == nullptr) return 0;
    mainForm_->show();
    return exec();
}

void TApplication::HandleException(std::exception_ptr error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (!error) return;
    ShowException(MessageOf(error));
}

void TApplication::ShowException(const QString& message) {
    const QPointer<QWidget> active = activeWindow() ? activeWindow() : mainForm_;
    const QPointer<QWidget> focus = focusWidget();
    {
        QMessageBox box(QMessageBox::Critical, title_, ErrorBoxText(message), QMessageBox::Ok,
                        active);
        box.setObjectName(QStringLiteral("ErrorBox"));
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        FitToScreen(box);
        box.exec();
    }
    // Not every platform hands activation back when the box goes: do it here.
    if (active && active->isVisible()) active->activateWindow();
    if (focus && focus->isVisible()) focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace morvel::app
