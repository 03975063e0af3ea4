#pragma once
// Asks whether to leave the room: "leave" closes the program, "stay" hides the question.

#include "ui/ChoiceShade.h"

class LeaveClientDetention : public ChoiceShade {
public:
    LeaveClientDetention();
    int OnLButtonClk(unsigned int id, intptr_t param) override;
};
