#pragma once
// What the worker tells the hall: the own coin balance, whenever it changed.

class HallReport {
public:
    // 1 after sending (or in guest mode, where nothing is sent), 0 when the hall is not there.
    virtual int Hall_ChipsUpdate() = 0;
    virtual ~HallReport() = default;
};
