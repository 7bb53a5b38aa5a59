// The notes list's view of a note: the preview of its Markdown, its length, the list entry; and
// the case folding its search uses.
#include <gtest/gtest.h>

#include "notes/note_summary.h"
#include "stores/text_search.h"

namespace quill {
namespace {

// Each case runs through the whole pass order. "####### Sept" stays because the heading pass
// counts at most seven hashes and refuses more than six. "*début\nfin*" keeps its stars because a
// paired mark stops at a line break, and only the later fold turns the break into a space. The
// unclosed fence "```\ncode" survives the inline-code pass too, since no backtick ever closes it.
TEST(NoteSummaryTest, PreviewDropsMarkdownMarks) {
  struct Case {
    const char* what;
    std::string markdown;
    std::string preview;
  };
  const Case cases[] = {
      {"heading marks of every level", "# Titre\n###### Six", "Titre Six"},
      {"seven hashes are not a heading", "####### Sept", "####### Sept"},
      {"# without a space is kept", "#hashtag", "#hashtag"},
      {"bold and italic marks", "**gras** et *penché* et __fort__ et _fin_",
       "gras et penché et fort et fin"},
      {"an unclosed mark stays", "2 * 3 = 6", "2 * 3 = 6"},
      {"emphasis does not cross lines", "*début\nfin*", "*début fin*"},
      {"inline code marks", "lancer `npm test` ici", "lancer npm test ici"},
      {"link targets, keeping the text", "voir [la doc](https://exemple.fr/x)", "voir la doc"},
      {"fenced code becomes [code]", "avant\n```js\nlet x = 1;\n```\naprès", "avant [code] après"},
      {"an unclosed fence stays", "```\ncode", "``` code"},
      {"runs of line breaks fold and the ends are trimmed", "\n\nun\n\n\ndeux\n", "un deux"},
      {"exactly 150 characters are not cut", std::string(150, 'a'), std::string(150, 'a')},
      {"400 characters are cut to 150 and ...", std::string(400, 'x'),
       std::string(150, 'x') + "..."},
  };
  for (const auto& c : cases) {
    // The case's label is printed on failure, so a failing row names itself.
    EXPECT_EQ(notePreview(c.markdown), c.preview) << c.what;
  }
  // The cut counts characters, not bytes.
  std::string accents;
  // There are 160 two-byte "é", which is 320 bytes. The cut walks whole characters, keeping 150
  // "é" (300 bytes) plus "...", which makes 153 characters.
  for (int i = 0; i < 160; ++i) accents += "é";
  std::string cut = notePreview(accents);
  EXPECT_EQ(characterCount(cut), 153u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST(NoteSummaryTest, ListEntryCarriesPreviewAndLengthInsteadOfTheText) {
  json note = {{"id", "n1"},
               {"title", "Courses"},
               {"content", "**Pâtes** et riz"},
               {"synced", false},
               {"version", 3},
               {"updated_at", "2026-12-16"},
               {"user_id", "u1"},
               {"template_type", "blank"},
               {"content_format", "blocks"},
               {"content_blocks", {{"blocks", json::array()}, {"version", 1}}}};
  // Keys outside the kept list (version, user_id, content_format, content_blocks and content
  // itself) are dropped. content_length is 16 because it counts the raw text "**Pâtes** et riz"
  // with its four stars, and not the preview.
  json entry = noteListEntry(note);
  EXPECT_EQ(entry, json({{"id", "n1"},
                         {"title", "Courses"},
                         {"preview", "Pâtes et riz"},
                         {"content_length", 16},
                         {"synced", false},
                         {"updated_at", "2026-12-16"},
                         {"template_type", "blank"}}));
  EXPECT_EQ(noteListEntry({{"id", "n2"}, {"deleted_at", "2026-12-16"}})["deleted_at"],
            "2026-12-16");
  // A null deleted_at is left out, and a missing content still yields an empty preview and a
  // length of 0.
  EXPECT_EQ(noteListEntry({{"id", "n2"}, {"deleted_at", nullptr}}),
            json({{"id", "n2"}, {"preview", ""}, {"content_length", 0}}));
}

TEST(TextSearchTest, FoldsLatinLettersOnly) {
  // Upper-case Latin letters, including accented ones and ligatures, become lower case, while the
  // sign, the Greek letter, the CJK text and the emoji pass through unchanged.
  EXPECT_EQ(foldCase("ZÈBRE Œuvre ÀÉÎÕÜ Ÿ Ĳ Łódź"), "zèbre œuvre àéîõü ÿ ĳ łódź");
  EXPECT_EQ(foldCase("× Ω 漢字 😀"), "× Ω 漢字 😀");
  EXPECT_TRUE(containsIgnoringCase("Miel de FLEURS", "fleurs"));
  EXPECT_FALSE(containsIgnoringCase("Rayures", "fleurs"));
}

}  // namespace
}  // namespace quill
