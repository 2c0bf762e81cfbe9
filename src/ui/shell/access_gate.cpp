#include "ui/shell/form_brn_main.h"

#include "ui/common/settings_access.h"
#include "ui/dialogs/form_parol.h"

namespace velt {

// Once passed, the gate stays open for the run; with no password stored it opens
// without being marked, so that a password set later is asked for.
bool TFormBrnMain::CheckAccess() {
    if (AccessGranted) {
        return true;
    }
    if (SetupText("Password", QString()).isEmpty()) {
        return true;
    }
    TFormParol dialog(this);
    if (dialog.exec() == 1) {
        AccessGranted = true;
    }
    return AccessGranted;
}

} // namespace velt
