#pragma once
// Reminds a guest to sign up: "sign in" opens the registration page, "later" (or Escape) hides the
// reminder.

#include "ui/ChoiceShade.h"

class PanelHost;

class RegisterGuestHelp : public ChoiceShade {
public:
    explicit RegisterGuestHelp(PanelHost& host);
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    PanelHost& m_host;
};
