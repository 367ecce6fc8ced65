// User text (a project's title) written into a result page. The page
// declares windows-1252, and the text comes as UTF-8 (or, from older
// project files, as windows-1252): every character outside ASCII is written
// as an HTML character reference, "&#233;", which means the same character
// whatever charset the page declares, so a title reads right in any
// language; the markup characters & < > are written as references too, so
// that a title cannot break the page. ASCII text without them is written as
// it is.
#pragma once

#include <string>

// Valid UTF-8 sequences are taken as UTF-8; any other byte above 0x7F as
// windows-1252; an incomplete UTF-8 sequence at the very end (a title cut
// to its field's length inside a character) is dropped.
std::string HtmlText(const std::string& text);
