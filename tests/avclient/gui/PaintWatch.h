#pragma once
// What is drawn on an X display, as the server reports it: a test waits for the next paint
// instead of grabbing over and over, and can hold the painting program while a slow grab reads
// what that paint drew.

#include <chrono>
#include <string>

class PaintWatch {
public:
    // Watches the whole screen of `display`; Valid() is false when the display or its damage
    // reports are not there.
    explicit PaintWatch(const std::string& display);
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool Valid() const { return m_damage != 0; }
    // Forgets the paints reported so far.
    void Forget();
    // Blocks until something is painted after the last Forget (or construction); false when
    // nothing is within `within`.
    bool AwaitPaint(std::chrono::milliseconds within);

private:
    struct _XDisplay* m_x = nullptr;
    unsigned long m_damage = 0;
    int m_eventBase = 0;
};
