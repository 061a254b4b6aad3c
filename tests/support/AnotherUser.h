#pragma once

namespace testsupport {

// Runs the current test again, alone, in a child process of this test program under the
// account "nobody", and takes its result: for what only the system's refusals show (a file of
// mode 000, another user's file), which a test run as root never meets. Call it where the test
// runs as root: first, returning at once, or last, for the cases it passed over as root. Skips
// the test, saying why, where no such child can be started (no such account, or this process
// may not take on another user's identity).
void runThisTestAsAnotherUser();

} // namespace testsupport
