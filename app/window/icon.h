// The window icon, made at build time from data/ringscan.svg (cmake/icon.cmake): the images at 16,
// 32 and 48 pixels as the cardinals of _NET_WM_ICON, each its width, its height, then its pixels
// as ARGB (alpha not premultiplied) in rows from the top.
#pragma once

extern const unsigned long kIconCardinals[];
extern const int kIconCardinalCount;
