#pragma once
// The platform layer's kernel half in one include.

#include "platform/Win32Types.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Process.h"
#include "platform/Win32Format.h"
#include "platform/Win32Text.h"
#include "platform/Win32Socket.h"
#include "platform/Win32File.h"
#include "platform/Win32Path.h"
#include "platform/Win32Strings.h"
