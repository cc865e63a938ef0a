/*
 * Drives start-up and shutdown: windows are registered before the start-up window is loaded, and
 * the frame becomes reachable through programFrame only after its own load succeeds.
 */
#include "shell/program.h"

#include "platform/forms/form.h"
#include "shared/shared_variables.h"
#include "shell/main_window.h"
#include "shell/window_catalogue.h"
#include "shell/splash_window.h"

#include <QApplication>

#include <memory>

namespace shell {

namespace {
std::unique_ptr<MDIForm1> g_frame;
}

void startProgram()
{
    registerProgramWindows();
    forms::registerForm<frmЗаставка>();
    forms::Load<frmЗаставка>();
}

void openMainWindow()
{
    // Touching the frame loads it first; then its buttons are enabled and it is shown.
    auto frame = std::make_unique<MDIForm1>();
    // A failed load destroys the local frame on return and leaves g_frame untouched; exit only
    // asks the event loop to stop.
    if (!frame->Form_Load()) {
        QApplication::exit(1);
        return;
    }
    g_frame = std::move(frame);
    for (Shared.LoopCounter = 1; Shared.LoopCounter <= 12; ++Shared.LoopCounter)
        g_frame->enableButton(Shared.LoopCounter);
    g_frame->showMaximized();
}

MDIForm1* programFrame() { return g_frame.get(); }

void closeProgram()
{
    // Windows go first, while the frame still exists.
    forms::Registry::instance().UnloadAll();
    g_frame.reset();
}

} // namespace shell
