#pragma once
// Start-up leaves freed memory behind in the allocator: fontconfig's parsed XML, the icon's
// decoding, the font database's scratch. Once the window has drawn its first frame, that is
// handed back to the system instead of staying in the process for its whole life.
#include <QWidget>

namespace morvel::app {

// Before any thread starts: the few threads here allocate little, so they share the main
// thread's allocator arena rather than each keeping one of its own for the program's life.
void ShareOneAllocatorArena();

// Call after the window is shown.
void ReleaseStartupMemoryAfterFirstFrame(QWidget* window);

}  // namespace morvel::app
