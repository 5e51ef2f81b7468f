// Code page 437: the screen's bytes shown as Unicode, typed Unicode back to bytes.
#pragma once

#include <string>

namespace zolm::platform {

// The character a screen byte shows; byte 0 shows as a blank, bytes 1-31 and
// 127 as the code page's graphic characters.
char32_t cp437_to_unicode(unsigned char byte);

// The byte of a typed character: ASCII as is, the characters of bytes 128-255
// by the code page, anything else 63 ("?").
unsigned char unicode_to_cp437(char32_t ch);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t ch);

}  // namespace zolm::platform
