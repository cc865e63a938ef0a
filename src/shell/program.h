#pragma once
// The run of the program: the start-up window, then the frame.

namespace shell {

class MDIForm1;

// Registers the windows and shows the start-up window (its timer brings up the frame).
void startProgram();
// Creates the frame, runs its load, enables toolbar buttons 1 to 12 and shows it maximized.
// When the database cannot be started the program ends.
void openMainWindow();
// The frame, once open.
MDIForm1* programFrame();
// Drops the frame and every window (tests, and the end of main).
void closeProgram();

} // namespace shell
