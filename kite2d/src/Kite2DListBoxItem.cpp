#include "kite2d/Kite2DListBoxItem.h"

Kite2DListBoxItem::~Kite2DListBoxItem() = default;
