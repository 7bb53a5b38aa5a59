// Words, accents, stop words and stems of a text (see lexical_text.h).
#include "ai/lexical_text.h"

#include <libstemmer.h>

#include <array>
#include <memory>
#include <unordered_set>

namespace quill::server::ai {
namespace {

// Decodes one UTF-8 code point at `at` (advancing it); malformed bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view text, size_t& at) {
  // Always consumes at least the lead byte, so callers' loops move forward even on malformed
  // input.
  unsigned char lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  // The lead byte sets the count of continuation bytes; a stray continuation byte as lead gives -1
  // and reads as U+FFFD.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead's payload bits: the mask is 0x1F for one extra byte, 0x0F for two and 0x07 for
  // three, and each continuation byte then adds 6 bits.
  char32_t point = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // Returns without consuming the offending byte, so the caller reads it next as a new lead.
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0xFFFD;
    point = (point << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return point;
}

// Writes 1 to 4 bytes chosen by range; U+FFFD from bad input takes three bytes.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// Only the ASCII capitals, the upper Latin-1 block (minus one point) and two single pairs are
// mapped; every other point is returned as is.
char32_t lowerCase(char32_t point) {
  if (point >= 'A' && point <= 'Z') return point + 32;
  if (point >= 0xC0 && point <= 0xDE && point != 0xD7) return point + 32;
  if (point == 0x152 || point == 0x178) return point == 0x152 ? 0x153 : 0xFF;
  return point;
}

// Called after lowerCase, so only lower-case ASCII letters need accepting. Anything not accepted,
// apostrophes and U+FFFD included, ends the current word.
bool isWordPoint(char32_t point) {
  if ((point >= 'a' && point <= 'z') || (point >= '0' && point <= '9')) return true;
  if (point >= 0xC0 && point <= 0x24F) return point != 0xD7 && point != 0xF7;
  return point >= 0x370 && point != 0x2019 && point != 0xFFFD &&
         !(point >= 0x2000 && point <= 0x2BFF) && !(point >= 0x3000 && point <= 0x303F);
}

// Lists lower-case points only, since wordsOf lower-cases words first; unlisted points return
// nullptr and are copied unchanged.
const char* foldedOf(char32_t point) {
  switch (point) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5: return "a";
    case 0xE7: return "c";
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB: return "e";
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF: return "i";
    case 0xF1: return "n";
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6: return "o";
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC: return "u";
    case 0xFD:
    case 0xFF: return "y";
    case 0xE6: return "ae";
    case 0x153: return "oe";
    default: return nullptr;
  }
}

// Lets unique_ptr free the stemmer through the library's own delete call.
struct StemmerDeleter {
  void operator()(sb_stemmer* stemmer) const { sb_stemmer_delete(stemmer); }
};

}  // namespace

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t at = 0; at < text.size();) {
    // Each malformed sequence becomes U+FFFD, which isWordPoint rejects, so bad bytes split words
    // instead of entering them.
    char32_t point = lowerCase(nextCodePoint(text, at));
    if (isWordPoint(point)) {
      appendUtf8(word, point);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // Clears the moved-from string so the next word starts empty.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Does not lower-case; upper-case accented letters pass through unfolded.
std::string foldAccents(std::string_view word) {
  std::string folded;
  for (size_t at = 0; at < word.size();) {
    char32_t point = nextCodePoint(word, at);
    if (const char* plain = foldedOf(point)) {
      folded += plain;
    } else {
      appendUtf8(folded, point);
    }
  }
  return folded;
}

bool isStopWord(std::string_view word) {
  // Built once, thread-safely, on first call; the views point at string literals that live for the
  // whole program.
  static const std::unordered_set<std::string_view> stopWords = {
      // French articles, pronouns, prepositions, conjunctions, common auxiliaries, elisions.
      "le", "la", "les", "l", "un", "une", "des", "du", "de", "d", "au", "aux", "ce", "cet",
      "cette", "ces", "c", "ça", "et", "ou", "mais", "donc", "or", "ni", "car", "que", "qu", "qui",
      "quoi", "dont", "où", "à", "en", "dans", "sur", "sous", "par", "pour", "avec", "sans", "chez",
      "vers", "entre", "il", "elle", "ils", "elles", "on", "nous", "vous", "je", "j", "tu", "me",
      "m", "te", "t", "se", "s", "lui", "leur", "leurs", "son", "sa", "ses", "mon", "ma", "mes",
      "ton", "ta", "tes", "notre", "nos", "votre", "vos", "y", "ne", "n", "pas", "plus", "est",
      "sont", "été", "être", "a", "ont", "avoir", "fait", "faire", "très", "aussi", "comme", "si",
      "tout", "tous", "toute", "toutes", "même", "jusqu", "lorsqu", "puisqu",
      // English.
      "the", "an", "and", "or", "of", "to", "in", "on", "for", "with", "is", "are", "was", "be",
      "it", "this", "that", "at", "by", "from", "as", "we", "you", "i"};
  // Matches exact bytes, so the word must already be lower-cased as wordsOf makes it.
  return stopWords.count(word) > 0;
}

std::string stemOf(std::string_view word) {
  // One stemmer per thread, created on the thread's first call, because a stemmer is not shared
  // across threads; it is freed when the thread ends.
  thread_local std::unique_ptr<sb_stemmer, StemmerDeleter> stemmer(sb_stemmer_new("french",
                                                                                  "UTF_8"));
  // When the stemmer cannot be created, the word is used unstemmed.
  if (!stemmer) return std::string(word);
  const sb_symbol* stem = sb_stemmer_stem(stemmer.get(),
                                          reinterpret_cast<const sb_symbol*>(word.data()),
                                          int(word.size()));
  if (!stem) return std::string(word);
  // Copies the stem right away, using the length the same stemmer reports, before another call on
  // this thread could reuse its buffer.
  return std::string(reinterpret_cast<const char*>(stem), size_t(sb_stemmer_length(stemmer.get())));
}

std::vector<std::string> contentStems(std::string_view text) {
  std::vector<std::string> stems;
  for (const std::string& word : wordsOf(text)) {
    // Keeps repeated stems, one per occurrence, in the text's order.
    if (!isStopWord(word)) stems.push_back(stemOf(word));
  }
  return stems;
}

}  // namespace quill::server::ai
