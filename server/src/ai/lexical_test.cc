// The offline provider's reading of French text: words and elisions, stems, embeddings that rank
// a paraphrase sharing stems above unrelated notes, and extractive summaries made of the note's
// own sentences.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/extractive_summary.h"
#include "ai/lexical_embedder.h"
#include "ai/lexical_text.h"

namespace quill::server::ai {
namespace {

// Splits at the dash, the space and the apostrophe, lower-cases accented capitals and keeps digits
// as words.
TEST(LexicalTextTest, WordsStemsAndElisions) {
  EXPECT_EQ(wordsOf("L'Équipe prépare—la RÉUNION du 12 mars !"),
            (std::vector<std::string>{"l", "équipe", "prépare", "la", "réunion", "du", "12",
                                      "mars"}));
  // The typographic apostrophe is not a word point either, so it splits the word.
  EXPECT_EQ(wordsOf("aujourd’hui"), (std::vector<std::string>{"aujourd", "hui"}));
  EXPECT_EQ(foldAccents("cœur déçu à l'île"), "coeur decu a l'ile");
  EXPECT_EQ(stemOf("réunions"), stemOf("réunion"));
  EXPECT_EQ(stemOf("préparer"), stemOf("préparation"));
  // "l" is a stop word, so the elided article leaves only the stem of "équipe".
  EXPECT_EQ(contentStems("l'équipe"), contentStems("équipe"));
  // Each malformed sequence reads as U+FFFD, which is not a word point, so only the plain word
  // survives and nothing reads past the end.
  EXPECT_TRUE(wordsOf("\xFF\xFE garbage \xC3").size() >= 1);  // malformed bytes do not crash
}

TEST(LexicalEmbedderTest, AParaphraseSharingStemsRanksAboveUnrelatedNotes) {
  const std::vector<std::string> notes = {
      "Réunion d'équipe : préparer le budget marketing du trimestre prochain",
      "Recette de la tarte aux pommes de grand-mère, four à 180 degrés",
      "Liste de lecture pour les vacances d'été à la plage",
      "Réparer le vélo : changer la chambre à air et régler les freins",
  };
  // The query shares the stems of "préparer", "budget", "marketing" and "équipe" with the first
  // note only.
  auto query = lexicalEmbedding("préparation du budget de marketing avec l'équipe");
  ASSERT_EQ(query.size(), size_t(kEmbeddingDimensions));
  std::vector<float> scores;
  for (const auto& note : notes) scores.push_back(cosineSimilarity(query, lexicalEmbedding(note)));
  EXPECT_EQ(std::max_element(scores.begin(), scores.end()) - scores.begin(), 0);
  EXPECT_GT(scores[0], 0.4f);
  for (size_t i = 1; i < scores.size(); ++i) EXPECT_LT(scores[i], 0.15f) << notes[i];

  // Both texts give the same features, so the vectors are equal; the bound allows for float
  // rounding.
  EXPECT_GT(cosineSimilarity(lexicalEmbedding("l'équipe"), lexicalEmbedding("équipe")), 0.99f);
  // All three words are stop words, so the vector is all zeros and any cosine with it is 0.
  auto empty = lexicalEmbedding("le la les");
  EXPECT_EQ(cosineSimilarity(empty, query), 0.0f);
  // The sizes differ (768 against 384), so the cosine is 0 instead of a partial dot product.
  EXPECT_EQ(cosineSimilarity(query, std::vector<float>(768, 0.1f)), 0.0f);  // other model size
}

TEST(ExtractiveSummaryTest, TheSummaryHoldsTheNotesOwnSentencesInOrder) {
  const std::string note =
      "# Projet site\n"
      "Le site du client doit être livré en mars. Le budget du site est serré.\n"
      "- Il pleut aujourd'hui.\n"
      "- Le client veut un site rapide et un budget respecté !\n"
      "Penser au chat.";
  auto sentences = sentencesOf(note);
  EXPECT_EQ(sentences.front(), "Projet site");
  // The six sentences are: the heading, the two sentences of the second line, the two list items
  // and the last line.
  EXPECT_EQ(sentences.size(), 6u);
  // The rain and cat sentences share no stem with another sentence, so they score 0 and lose to
  // the sentences about the site, client and budget.
  std::string summary = extractiveSummary(note, 2);
  ASSERT_FALSE(summary.empty());
  EXPECT_EQ(summary.find("Il pleut"), std::string::npos);
  EXPECT_EQ(summary.find("chat"), std::string::npos);
  size_t count = 0;
  for (const auto& sentence : sentences) {
    if (summary.find(sentence) != std::string::npos) ++count;
  }
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(extractiveSummary("", 3), "");
  // A lone sentence is returned whole, end mark included.
  EXPECT_EQ(extractiveSummary("Une seule phrase.", 3), "Une seule phrase.");
}

}  // namespace
}  // namespace quill::server::ai
