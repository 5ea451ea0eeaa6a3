// Message boxes of the program: QMessageBox with the title " Tansy Clips".
#pragma once

#include "platform/Platform.h"

namespace tansy::platform::x11 {

class QtDialogs : public Dialogs {
public:
    Answer message(const QString &text, Icon icon, Buttons buttons = Ok) override;
};

}  // namespace tansy::platform::x11
