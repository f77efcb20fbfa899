// Stateless helpers on byte strings (UTF-8 text in std::string) and integer arrays, shared by every
// subsystem. Several text formats (the strings files, the time texts, the remote lists) are defined through
// the exact edge behaviour of split() and trim(), so that behaviour is part of the contract:
//   - split: pieces as successive delimited reads; adjacent separators give an empty piece, a leading one an
//     empty first piece, a trailing one no empty last piece, an empty text no piece at all;
//   - trim: strips characters of the set at both ends only;
//   - the *_m functions count UTF-8 characters by the lead byte alone (continuation bytes are not checked).
#pragma once

#include <string>
#include <vector>

// One eCPM record of the video ad mediation; compared only by its first field.
struct ad_movie_ecpm_info {
    double ecpm = 0.0;
    int network = 0;
};

std::vector<std::string> split(const std::string& text, char sep);
std::string trim(const std::string& text, const char* chars);
// The value of the leading decimal digits of a word; 0 when it starts with none. Saturates at INT_MAX.
int leadingNumber(const std::string& word);
// Every occurrence of `from`, left to right, replaced by `to`; the inserted text is not scanned again. An
// empty `from` leaves the text as it is.
std::string replace(std::string text, std::string from, std::string to);

// Byte length of the UTF-8 character whose lead byte is `lead`: 1 below 0x80, 2 up to 0xDF, 3 up to 0xEF,
// else 4.
int utf8_char_len(unsigned char lead);
// Whether the bytes are well-formed UTF-8: no stray continuation byte, no sequence cut short, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool isValidUtf8(const std::string& text);
// Number of UTF-8 characters; a sequence cut short at the end counts as one.
int str_len_m(const std::string& text);
// The first n UTF-8 characters (n <= 0: the whole text); a sequence cut short at the end gives the bytes
// that remain.
std::string sub_str_m(const std::string& text, int n);

// A new zero-filled array of strlen(s) + 1 bytes holding s (null gives an empty text); free it with
// delete[].
char* str_copy(const char* s);
// Exchanges values[i] with values[rand() mod count] for every i in turn; nothing for count < 1.
void shuffle(int* values, int count);
// Removes every non-folder entry under the folder `path`, descending into its subfolders (symbolic links
// are removed, never followed); the folders themselves stay. 0 when path cannot be opened as a folder,
// else 1.
int delete_file(const char* path);

// Ascending and descending order of eCPM.
bool compare_to_up(const ad_movie_ecpm_info& a, const ad_movie_ecpm_info& b);
bool compare_to_down(const ad_movie_ecpm_info& a, const ad_movie_ecpm_info& b);
