// SPDX-License-Identifier: MIT
#include "display_guard.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace morvel::app {
namespace {

struct Held {
    QtMsgType type;
    QString category, message;
};
// Held rather than printed: the platform plugin's complaints come before its end, and the
// line the user needs is the one below.
QList<Held>* g_held = nullptr;

QString Named(const char* variable) {
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QStringLiteral("%1 not set").arg(QLatin1String(variable))
                           : QStringLiteral("%1=%2").arg(QLatin1String(variable),
                                                         QString::fromLocal8Bit(value));
}

void Watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        g_held->append({type, QString::fromLatin1(context.category), message});
        return;
    }
    // The only fatal end while the application object is made: no platform could start.
    const QString line =
        QStringLiteral("morvel: no display could be reached to show the window (%1, %2)\n")
            .arg(Named("DISPLAY"), Named("WAYLAND_DISPLAY"));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

DisplayGuard::DisplayGuard() {
    g_held = new QList<Held>;
    previous_ = qInstallMessageHandler(Watch);
    watching_ = true;
}

void DisplayGuard::Release() {
    if (!watching_) return;
    watching_ = false;
    qInstallMessageHandler(previous_);
    QList<Held>* held = g_held;
    g_held = nullptr;
    for (const Held& h : *held) {
        const QByteArray category = h.category.toLatin1();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        if (previous_) {
            previous_(h.type, context, h.message);
        } else {
            qt_message_output(h.type, context, h.message);
        }
    }
    delete held;
}

}  // namespace morvel::app
