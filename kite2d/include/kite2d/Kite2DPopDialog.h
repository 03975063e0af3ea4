// A pop-up panel: it takes the activation when shown and hides itself as soon as neither it nor
// one of its children holds the activation any more (a click elsewhere closes it). A prompt opened
// over it (SetOwner) holds the activation for it meanwhile. A pushed one (SetPushed) takes no
// activation and goes at the user's next press outside it instead. A click on its bare background is its
// own (it hears it with its own id), never a choice reported to the parent.
#pragma once

#include "kite2d/Kite2DDialog.h"

class Kite2DPopDialog : public Kite2DDialog {
public:
    Kite2DPopDialog();
    ~Kite2DPopDialog() override;
    int OnTimer(unsigned int id) override;
    int OnActive(int active) override;
};
