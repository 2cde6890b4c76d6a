#include "framework/style.h"
