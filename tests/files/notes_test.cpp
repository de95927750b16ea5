// Notes hold input text as error lines show it: every front end prints
// them as they are, so no escape sequence of a heading or sample name
// reaches a terminal or a prompt, and no NUL cuts one short.
#include "base/notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/inout_error.h"

namespace {

using namespace thermometry;

const NoteKind kKind{"test", "samples of the test"};

TEST(Notes, InputTextIsShownAsErrorLinesShowIt) {
  using namespace std::string_literals;
  NoteList notes;
  notes.addFileNote("heading '\x1b]0;title\x07Ti\0tle' matches no oxide"s, 1);
  notes.addSampleNote(kKind, 3, "amph\x1b[2J\t3"s, "X(ab) is 1.5\r");
  const std::vector<Note> all = notes.all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text,
            "heading '<0x1b>]0;title<0x07>Ti<0x00>tle' matches no oxide");
  EXPECT_EQ(all[1].sample, "amph<0x1b>[2J<tab>3");
  EXPECT_EQ(all[1].text, "X(ab) is 1.5<0x0d>");
  // The same rules as the error lines: UTF-8 passes as it is.
  EXPECT_EQ(all[1].sample, visibleText("amph\x1b[2J\t3"));
  notes.addFileNote(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  EXPECT_EQ(notes.all()[1].text,
            "Gr\xC3\xBC\xC3\x9F"
            "e");
}

TEST(Notes, ShownTextStaysAsItIsWhenAddedAgain) {
  // A note passed on from another list (the plagioclase table's) is not
  // escaped twice.
  NoteList first;
  first.addFileNote(std::string("\xEF\xBB\xBFName\x01", 8));
  NoteList second;
  second.addFileNote(first.all().front().text);
  EXPECT_EQ(second.all().front().text, "<BOM>Name<0x01>");
}

}  // namespace
