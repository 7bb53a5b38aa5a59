// What the notes list shows of a note, computed here so the page receives a few hundred bytes per
// note instead of its whole text: the plain-text preview of its Markdown, its length in
// characters, and the list entry that carries them. The editor reads whole notes separately.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quill/json.h"

namespace quill {

// The Markdown without its marks: heading marks ("#" to "######" and a space at a line start),
// bold and italic marks, fenced code blocks as "[code]", inline code marks and link targets (the
// link text stays); runs of line breaks become one space; trimmed; cut to 150 characters
// followed by "..." when longer.
std::string notePreview(std::string_view markdown);
// The number of characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view text);
// The list entry of a note: its id, title, last change, sync state, template (and deletion
// time when deleted), with `preview` and `content_length` in place of its text.
json noteListEntry(const json& note);

}  // namespace quill
