// The XML property-list codec behind FileUtils' plist reads and writes. Internal: tests reach it here.
//
// Reads <plist> documents (or a bare root value) with dict, array, key, string, integer, real, true, false,
// date and data; comments, processing instructions, a DOCTYPE, CDATA sections and the five XML entities plus
// numeric character references. Nesting deeper than kMaxDepth is refused, so hostile input cannot exhaust the
// stack. Any malformation fails the whole document: a half-read table is never handed to a caller.
#pragma once

#include <string>

#include "korrin2d/base/Value.h"

namespace korrin2d {

class Plist {
public:
    static constexpr int kMaxDepth = 100;

    // On success *root holds the root value (null for an empty <plist/>); on failure false and *error says
    // what and where ("line L: ...").
    static bool parse(const std::string& text, Value* root, std::string* error);

    // A whole document; dictionary keys sorted, null values left out.
    static std::string serialize(const Value& root);
};

}  // namespace korrin2d
