// SPDX-License-Identifier: MIT
#pragma once
// SIGTERM, SIGINT and SIGHUP (log-off, shut-down) end the program as closing the window
// does, with exit code 0. The handler only writes to a pipe; the loop does the rest.
#include <QObject>

class QSocketNotifier;

namespace morvel::app {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace morvel::app
