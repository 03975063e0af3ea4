#pragma once
// Empty child dialogs in the panels' places until the panels themselves are built: each is made
// from a template of its own and shown or hidden as the main window asks; the operations do
// nothing.

#include "HallPanels.h"

#include <vector>

class StandInPanels : public HallPanels {
public:
    // Registers the panels' templates (once per process).
    StandInPanels();
    ~StandInPanels() override;

    HWND CreatePanel(HallPanel which, HWND parent) override;
    void DestroyPanels() override;
    void RefreshPersonInfo() override {}
    void SetAvatarFile(const std::wstring&) override {}
    void SetAnchor(int, const std::wstring&, const std::wstring&, int) override {}
    void SetAnchorPicture(int, const std::wstring&) override {}
    void SetSpecialEntry(int, const std::wstring&, const std::wstring&) override {}
    void SetSpecialEntryPicture(int, const std::wstring&) override {}
    void ShowNotice(const std::wstring&) override {}
    void SyncSystemSettings() override {}

private:
    std::vector<HWND> made_;
};
