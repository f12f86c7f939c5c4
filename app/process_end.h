// SPDX-License-Identifier: MIT
#pragma once
// The end of the process once its event loop has ended: where the platform's own teardown
// may hang, the process ends at once with the loop's code.

namespace morvel::app {

// Returns only where the program's objects are to be destroyed as usual.
void EndWhereTeardownMayHang(int code);

}  // namespace morvel::app
