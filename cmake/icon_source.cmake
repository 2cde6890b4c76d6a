# cmake -DICO=in.ico -DOUT=out.cpp -P icon_source.cmake
# Writes the images of a .ico made by icotool (32-bit BMP entries: BGRA rows from the bottom, then
# the 1-bit mask) into a C++ source as the cardinals of _NET_WM_ICON: for each image its width, its
# height, then its pixels as ARGB (alpha not premultiplied) in rows from the top.
file(READ ${ICO} hex HEX)

# The little-endian number of `bytes` bytes at byte `at` of the file.
function(number_at at bytes out)
  set(value 0)
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR pos "(${at} + ${i}) * 2")
    string(SUBSTRING "${hex}" ${pos} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# One image as "width, height," and its ARGB cardinals, eight to a line.
function(image_cardinals entry out)
  math(EXPR dir "6 + ${entry} * 16")
  math(EXPR at_offset "${dir} + 12")
  number_at(${at_offset} 4 header)
  number_at(${header} 4 header_size)
  math(EXPR at_width "${header} + 4")
  number_at(${at_width} 4 width)
  math(EXPR at_bits "${header} + 14")
  number_at(${at_bits} 2 bits)
  if(NOT bits EQUAL 32)
    message(FATAL_ERROR "${ICO}: image ${entry} has ${bits} bits a pixel, not 32")
  endif()
  set(text "    ${width}, ${width},\n")  # the images are square
  math(EXPR last "${width} - 1")
  foreach(y RANGE 0 ${last})
    set(line "   ")
    foreach(x RANGE 0 ${last})
      math(EXPR pos "(${header} + ${header_size} + ((${last} - ${y}) * ${width} + ${x}) * 4) * 2")
      string(SUBSTRING "${hex}" ${pos} 8 bgra)
      string(SUBSTRING "${bgra}" 0 2 b)
      string(SUBSTRING "${bgra}" 2 2 g)
      string(SUBSTRING "${bgra}" 4 2 r)
      string(SUBSTRING "${bgra}" 6 2 a)
      string(APPEND line " 0x${a}${r}${g}${b},")
      math(EXPR column "(${x} + 1) % 8")
      if(column EQUAL 0 OR x EQUAL last)
        string(APPEND text "${line}\n")
        set(line "   ")
      endif()
    endforeach()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

number_at(4 2 count)
set(body "")
math(EXPR last_entry "${count} - 1")
foreach(entry RANGE 0 ${last_entry})
  image_cardinals(${entry} cardinals)
  string(APPEND body "${cardinals}")
endforeach()

file(WRITE ${OUT} "// Made at build time from data/ringscan.svg by cmake/icon.cmake: do not edit.
#include \"app/window/icon.h\"

const unsigned long kIconCardinals[] = {
${body}};
const int kIconCardinalCount = int(sizeof kIconCardinals / sizeof kIconCardinals[0]);
")
