#pragma once

namespace shell {

// Registers the shell's own windows with the window registry. The document, stock, cash and
// report windows register themselves.
void registerProgramWindows();

} // namespace shell
