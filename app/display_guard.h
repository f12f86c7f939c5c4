// SPDX-License-Identifier: MIT
#pragma once
// The start of Qt's platform watched: where no display can be reached (DISPLAY set in an ssh
// session or after su, or no display at all), Qt's own end is an abort that blames the
// installation. Instead the program says which display it could not reach, in one line, and
// ends with exit code 1.
#include <QtGlobal>

namespace morvel::app {

class DisplayGuard {
public:
    // From before the application object is made...
    DisplayGuard();
    // ...until it is: what Qt said meanwhile goes on to the usual output.
    void Release();
    ~DisplayGuard() { Release(); }
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    QtMessageHandler previous_ = nullptr;
    bool watching_ = false;
};

}  // namespace morvel::app
