// The words of a French (or English) text as the offline AI provider reads them: lower-cased
// words split at anything that is not a letter or a digit (apostrophes included, so "l'équipe"
// gives "équipe" once the elided article is dropped as a stop word), accent folding, Snowball
// French stems and a short stop-word list. Pure functions; any thread (each thread keeps its
// own stemmer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::server::ai {

// The lower-cased words of the text, in order (stop words included).
std::vector<std::string> wordsOf(std::string_view text);

// The word without its accents ("équipe" -> "equipe", "cœur" -> "coeur").
std::string foldAccents(std::string_view word);

// True for French and English words that carry no topic ("le", "des", "the", "l", "qu").
bool isStopWord(std::string_view word);

// The Snowball French stem of a lower-cased word ("réunions" -> "réunion").
std::string stemOf(std::string_view word);

// The stems of the text's words that are not stop words, in order.
std::vector<std::string> contentStems(std::string_view text);

}  // namespace quill::server::ai
