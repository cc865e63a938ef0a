/*
 * Gives the window registry a name, a factory and a type for each of the shell's windows. The
 * factories are lambdas, so registering builds no window by itself; each name must match the one
 * used to open the window.
 */
#include "shell/window_catalogue.h"

#include "platform/forms/form.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/login_window.h"
#include "shell/menu_diagram.h"
#include "shell/navigation.h"
#include "shell/scheme_window.h"

namespace shell {

void registerProgramWindows()
{
    forms::Registry& r = forms::Registry::instance();
    r.add(wnd::kScheme, [] { return new frmСхема2; }, typeid(frmСхема2));
    r.add(wnd::kLogin, [] { return new frmПароль; }, typeid(frmПароль));
    r.add(wnd::kHelp, [] { return new frmСправка; }, typeid(frmСправка));
    r.add(wnd::kAbout, [] { return new frmAbout; }, typeid(frmAbout));
    r.add(wnd::kMenuDiagram, [] { return new frmОсновноеМеню; }, typeid(frmОсновноеМеню));
}

} // namespace shell
