// Reads a "name = digits" value out of a remote page (the privacy policy's "version" and "days", the
// notice's "version"). The first line holding "name", blanks, "=", blanks and a digit gives the value;
// on that line the last such "name" counts. The blanks after the name and after "=" may run across line
// breaks; the name itself and what precedes it on its line may not. A line ends at LF or CR. The digits
// are read whole; no match, or a number that does not fit an int, gives 0. Linear in the page's length.
#pragma once

#include <string>

int readPageValue(const std::string& page, const std::string& name);
