// SPDX-License-Identifier: MIT
#include "application.h"

#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>
#include <new>
#include <utility>

#include "app_icon.h"
#include "app_title.h"
#include "desktop_look.h"
#include "error_box.h"
#include "errors.h"
#include "fonts.h"
#include "form_layout.h"
#include "handler_guard.h"
#include "high_contrast_style.h"
#include "kde_scheme.h"
#include "look_palette.h"
#include "main_window.h"
#include "regional_settings.h"
#include "xsettings.h"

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

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The number settings before any window, then title and icon.
    setWindowIcon(IconOfGroup(QStringLiteral(":/MAINICON.ico")));
    regional_ = std::make_unique<RegionalSettings>();
    regional_->WatchLocaleService();
    title_ = ApplicationTitleFromPath(applicationFilePath());
    setDesktopFileName(QStringLiteral(MORVEL_APP_ID));  // matches the window to its launcher
    setFont(ui::FontOfPixels(ui::kWindowFontPixels));
    ui::SetExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
    kde_session_ = IsKdeSession();
    theme_chosen_ = !kde_session_ && !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME");
    look_ = std::make_unique<DesktopLook>();
    connect(look_.get(), &DesktopLook::Changed, this, &Application::ApplyLook);
    look_->Watch();
    theme_ = std::make_unique<XSettingsTheme>();
    connect(theme_.get(), &XSettingsTheme::ThemeNameChanged, look_.get(),
            &DesktopLook::TakeThemeName);
    if (const std::optional<QString> theme = theme_->Watch()) look_->TakeThemeName(*theme);
    // KDE's scheme as KDE's programs show it from the first frame, whatever the portal says.
    if (kde_session_) {
        look_->WatchKde();
        // The portal republishes a changed group key by key: one look at the file for them.
        connect(look_.get(), &DesktopLook::KdeGlobalsChanged, this, [this] {
            if (std::exchange(kde_look_queued_, true)) return;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    kde_look_queued_ = false;
                    ApplyLook();
                },
                Qt::QueuedConnection);
        });
        ApplyLook();
    } else if (!theme_chosen_ && palette() != FusionLightPalette()) {
        // A platform theme Qt took of itself (GTK's, which Debian installs by default) hands
        // over its GTK theme's palette, light or dark, whose key frames and texts the style
        // was not drawn for: the look is the same as without it.
        ApplyLook();
    }
    installEventFilter(this);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // A new theme (a KDE colour scheme, a GTK theme) changes the toolkit's palette, which a
    // palette of ours hides: choose again. Qt tells every window of one change in turn; the
    // first of them stands for the change.
    if (event->type() == QEvent::ThemeChange && (!theme_chosen_ || look_->Current() != Look{}) &&
        watched == allWindows().value(0)) {
        ApplyLook();
    }
    return QApplication::eventFilter(watched, event);
}

void Application::ApplyLook() {
    const Look look = look_->Current();
    // The toolkit's own palette first, as it is now: it may already be the look asked for.
    if (palette_chosen_) setPalette(QPalette());
    if (style_name_.isEmpty()) style_name_ = style()->name();
    if (look.high_contrast != framed_) {
        framed_ = look.high_contrast;
        QStyle* base = QStyleFactory::create(style_name_);
        setStyle(framed_ ? new ui::HighContrastStyle(base) : base);
    }
    const QPalette toolkit = palette();
    // Read again at each change: Qt's copy may be the scheme before (kde_scheme.h).
    // A platform theme the user chose (QT_QPA_PLATFORMTHEME) hands over the user's palette;
    // one Qt took of itself is passed over for the style's own.
    const QPalette chosen = kde_session_
                                ? PaletteForLook(look, KdeSchemePalette(KdeGlobalsFiles()), true)
                            : theme_chosen_ ? PaletteForLook(look, toolkit, false)
                                            : PaletteForLook(look, FusionLightPalette(), false);
    palette_chosen_ = chosen != toolkit;
    if (palette_chosen_) setPalette(chosen);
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
    ShowErrorBox(owner, title_, ErrorBoxText(message));
    // Not every platform hands activation back when the box goes: do it here.
    if (owner && owner->isVisible()) owner->activateWindow();
    if (focus && focus->isVisible()) focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace morvel::app
