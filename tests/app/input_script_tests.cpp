// Input-script parsing: what is accepted, and that each bad line is refused with its number.
#include <gtest/gtest.h>

#include "platform/headless/input_script.h"

namespace Quillmoor {
namespace {

// Hands whole scripts as text to ParseInputScript and checks the ScriptParseResult: either ok with
// a list of commands, or not ok with an error text. One test runs a valid script through and looks
// at chosen entries after sorting; the other walks a table of scripts that must each be refused.
TEST(InputScriptTest, ParsesEveryCommand) {
  const char* text =
      "# a comment line\n"
      "0 down 540 960\n"
      "2 move 100.5 200   # trailing comment\n"
      "3 up\n"
      "\n"
      "4 click PlayButton\n"
      "5 text Ann Lee #1\n"
      "6 pause\n"
      "7 resume\n"
      "8 clock +3600\n"
      "9 clock 2024-03-07T09:05:12\n"
      "1 down 1 1\n"
      "10 quit";
  ScriptParseResult r = ParseInputScript(text);
  ASSERT_TRUE(r.ok) << r.error;
  const auto& c = r.script.commands;
  // Thirteen lines less one comment and one blank line leave eleven commands.
  ASSERT_EQ(c.size(), 11u);
  EXPECT_TRUE(r.script.hasQuit);
  EXPECT_EQ(c[1].frame, 1) << "sorted by frame";
  EXPECT_EQ(c[1].line, 12);
  EXPECT_EQ(c[2].kind, ScriptCommandKind::Move);
  EXPECT_FLOAT_EQ(c[2].x, 100.5f);
  EXPECT_EQ(c[4].text, "PlayButton");
  EXPECT_EQ(c[5].text, "Ann Lee #1") << "typed text keeps its #";
  EXPECT_EQ(c[8].seconds, 3600.0);
  EXPECT_EQ(c[9].clock, (LocalDateTime{2024, 3, 7, 9, 5, 12}));
  EXPECT_EQ(c[10].kind, ScriptCommandKind::Quit);
}

TEST(InputScriptTest, RefusesMalformedLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Bad values are refused as well as bad syntax: 2024-02-30 has the right shape, but February
  // 2024 ends on the 29th.
  const Case cases[] = {
      {"0 down 1 1\nx up", "line 2: frame must be a whole number"},
      {"-1 up", "line 1: frame must be"},
      {"0 jump", "line 1: unknown command 'jump'"},
      {"0 down 5", "line 1: down needs X Y"},
      {"0 down 2000 5", "line 1: down position is outside"},
      {"0 move a b", "line 1: move needs X Y"},
      {"0 up now", "line 1: up takes no arguments"},
      {"0 click", "line 1: click needs one element name"},
      {"0 click A B", "line 1: click needs one element name"},
      {"0 text", "line 1: text needs something to type"},
      {"0 clock tomorrow", "line 1: clock time must be"},
      {"0 clock +soon", "line 1: clock +SECONDS needs"},
      {"0 clock 2024-02-30T00:00:00", "line 1: clock time must be"},
      {"\n\n5", "line 3: a frame number needs a command"},
  };
  for (const Case& c : cases) {
    ScriptParseResult r = ParseInputScript(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    // rfind with position 0 matches only at the very start, so each entry is a prefix and the rest
    // of the message is free to change.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << " -> " << r.error;
  }
}

}  // namespace
}  // namespace Quillmoor
