// The kernel log as the engine reads it, in one include: the line records (lines.h), the piece
// reader (pieces.h), the query (query.h), the levels (severity.h, kernel_prio.h) and the sources
// with their dispatch (sources/sources.h).
#pragma once

#include "app/log/kernel_prio.h"
#include "app/log/lines.h"
#include "app/log/pieces.h"
#include "app/log/query.h"
#include "app/log/severity.h"
#include "app/log/sources/sources.h"
