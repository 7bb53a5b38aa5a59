// ASCII case folding of addresses and names the server compares ignoring case. Pure.
#pragma once

#include <string>

namespace quill::server {

std::string lowerCase(std::string text);
// Without the surrounding white space, then lower-cased: how e-mail addresses are compared.
std::string lowerTrimmed(std::string text);

}  // namespace quill::server
