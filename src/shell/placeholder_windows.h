#pragma once

namespace shell {

// Registers every window of the program with the window registry: the shell's own, then a plain
// stand-in, showing only its caption, for each window whose own code is not registered yet.
// A window of a later part registers itself at the top of this function (or with
// Registry::add, which replaces), and its stand-in is then left out. With replaceAll every
// stand-in is put back (tests start from a known set).
void registerProgramWindows(bool replaceAll = false);

} // namespace shell
