// SPDX-License-Identifier: MIT
#pragma once
// The window's Motif hints without the resize function, where the window manager still lets
// it be maximised then: such a window manager (xfwm4) offers no edge to drag, so the window is
// never stretched during a drag. Window managers that tie maximising to resizing (openbox)
// take the resize function away with maximise from _NET_WM_ALLOWED_ACTIONS; seen so while the
// window is shown, the function is given back for good. Off X11 it does nothing.
#include <QAbstractNativeEventFilter>

class QWindow;

namespace morvel::ui::x11 {

class ResizeFunction : public QAbstractNativeEventFilter {
public:
    explicit ResizeFunction(QWindow* window);
    ~ResizeFunction() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Write();
    void Judge();

    QWindow* window_;
    bool active_ = false;
    bool offered_ = false;  // the window manager maximises only with it
};

}  // namespace morvel::ui::x11
