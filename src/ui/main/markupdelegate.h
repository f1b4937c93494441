#pragma once
// The row painter lives with the common widgets, so that the dialogs draw rows as the list does.
#include "ui/common/markupdelegate.h"
