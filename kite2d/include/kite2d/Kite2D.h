// Everything of Kite2D in one include.
#pragma once

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListBoxItem.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DListCtrlItem.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DProgressCtrl.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DScrollBar.h"
#include "kite2d/Kite2DSprite.h"
#include "kite2d/Kite2DStatic.h"
#include "kite2d/Kite2DTypes.h"
#include "kite2d/Kite2DWindows.h"
