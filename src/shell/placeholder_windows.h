#pragma once

namespace shell {

// Registers every window of the program with the window registry: the shell's own, then a plain
// stand-in, showing only its caption, for each window whose own code is not registered yet.
void registerProgramWindows();

} // namespace shell
