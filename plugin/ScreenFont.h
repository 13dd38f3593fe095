// The screen's typeface: the embedded Checkbook_ttf resource holds Glass TTY VT220 (a VT220
// terminal face, public domain), and the screen selects it by this family name.
#pragma once

namespace orvani
{
constexpr const char* screenFontFamily = "Glass TTY VT220";
} // namespace orvani
