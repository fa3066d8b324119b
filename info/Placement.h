#pragma once
// The information windows open in the middle of the screen.

#include "platform/Dialogs.h"
