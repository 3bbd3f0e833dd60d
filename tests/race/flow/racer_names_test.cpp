// The opponents' names file: what a names list may hold, and what the race does with one it
// refuses (the opponents keep their vehicles' names, the file is never half used).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "race/RaceTestScene.h"
#include "race/RacerNames.h"

using Kestrix::ParseRacerNames;
using Kestrix::RacerNamesLimits;

namespace {

// Ends each line with a newline, the last one too, so Lines(2, "Ace") is "Ace\nAce\n". Both sides
// of the line limit are built with it: kMaxNames lines must pass and one more must be refused.
std::string Lines(std::size_t count, const std::string& name) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += name + "\n";
    return text;
}

TEST(RacerNamesTest, EveryLineIsOneNameInFileOrder) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    };
    // A name exactly at the limit. The refusal test below uses one character more, so the two
    // together pin the bound from both sides.
    const std::string longest(RacerNamesLimits::kMaxNameChars, 'x');
    // 32 characters of two bytes each: the bound counts characters, not bytes.
    std::string wide;
    // The result is 64 bytes long, so a parser that measured bytes would refuse it.
    for (std::size_t k = 0; k < RacerNamesLimits::kMaxNameChars; ++k) wide += "\xC3\xA9";
    const Case cases[] = {
        {"one name a line", "Ace Moreno\nBella Strand\n", {"Ace Moreno", "Bella Strand"}},
        {"no newline at the end", "Ace\nBella", {"Ace", "Bella"}},
        {"Windows line ends", "Ace\r\nBella\r\n", {"Ace", "Bella"}},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "Ace\n",
         {"Ace"}},
        {"an empty line is a name too", "Ace\n\nBella\n", {"Ace", "", "Bella"}},
        {"UTF-8 names",
         "Zo\xC3\xAB \xC3\x98rsted\n\xE6\x9D\x8E\xE9\x9B\xB7\n",
         {"Zo\xC3\xAB \xC3\x98rsted", "\xE6\x9D\x8E\xE9\x9B\xB7"}},
        {"the longest name", longest + "\n", {longest}},
        {"the longest name in wide characters", wide + "\n", {wide}},
    };
    for (const Case& c : cases) {
        // A new string for each case, so the empty-error check cannot be upset by text from the
        // case before.
        std::string error;
        const auto names = ParseRacerNames(c.text, "RacerNames", error);
        // Stops the test here on a refusal, because the next check dereferences the result.
        ASSERT_TRUE(names) << c.what << ": " << error;
        EXPECT_EQ(*names, c.names) << c.what;
        EXPECT_TRUE(error.empty()) << c.what;
    }
    std::string error;
    // The last count that is still a names list. Every line holds the same name, so this also
    // shows that duplicates are kept and not merged.
    const auto full =
        ParseRacerNames(Lines(RacerNamesLimits::kMaxNames, "Ace"), "RacerNames", error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->size(), RacerNamesLimits::kMaxNames);
}

TEST(RacerNamesTest, ABadFileIsRefusedWholeWithTheLineAndTheReason) {
    struct Case {
        const char* what;
        // A std::string because it carries its own length. The NUL case passes 11 explicitly: four
        // bytes for "Ace\n", two for "Be", the NUL, then four for "lla\n". Built from a plain
        // literal, the text would end at the NUL.
        std::string text;
        const char* said;  // the error, after "RACE: RacerNames: "
    };
    const std::string tooLong(RacerNamesLimits::kMaxNameChars + 1, 'x');
    // A carriage return counts as a line end only right before a newline, so "\n\r\n\n" is three
    // empty lines while "Ace\rBella" holds a control character. Empty lines are names in a list
    // that has a real one, but a file of nothing else holds no names.
    const Case cases[] = {
        {"an empty file", "", "the file holds no names"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "the file holds no names"},
        {"only empty lines", "\n\r\n\n", "the file holds no names"},
        {"a name too long", "Ace\n" + tooLong + "\nBella\n",
         "line 2: a name is at most 32 characters long"},
        {"too many lines", Lines(RacerNamesLimits::kMaxNames + 1, "Ace"),
         "more than 1024 lines; it is not a names list"},
        {"a byte that is not UTF-8", "Ace\nBe\xFFla\n", "line 2: it is not UTF-8 text"},
        {"a sequence cut short", "Ace\nBell\xC3", "line 2: it is not UTF-8 text"},
        {"an overlong form",
         "\xC0\xAF"
         "Ace\n",
         "line 1: it is not UTF-8 text"},
        {"a surrogate", "Ace\n\xED\xA0\x80\n", "line 2: it is not UTF-8 text"},
        {"Latin-1 text", "Zo\xEB\n", "line 1: it is not UTF-8 text"},
        {"a NUL", std::string("Ace\nBe\0lla\n", 11), "line 2: it holds a control character"},
        {"a tab", "Ace\tMoreno\n", "line 1: it holds a control character"},
        {"an escape sequence", "Ace\n\n\x1B[2J\n", "line 3: it holds a control character"},
        {"a bare carriage return", "Ace\rBella\n", "line 1: it holds a control character"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto names = ParseRacerNames(c.text, "RacerNames", error);
        EXPECT_FALSE(names) << c.what;
        // The whole message is compared, so a change to the parser's wording must be made here as
        // well.
        EXPECT_EQ(error, std::string("RACE: RacerNames: ") + c.said) << c.what;
    }
}

class RacerNamesRaceTest : public ::testing::Test, public racetest::RaceSceneFixture {
protected:
    // The asset is registered under a global name, so it is taken out again here, even after a
    // failed assertion. Otherwise a later test in the same process could load the bad list.
    ~RacerNamesRaceTest() override { engine::Resources::Unregister("RacerNames"); }
};

// The race takes nothing from a refused file: every opponent keeps its vehicle's name, and the
// one error says why.
TEST_F(RacerNamesRaceTest, ARefusedFileLeavesTheOpponentsTheirVehiclesNames) {
    // Registered before Load(), which is when the race would read the names. The first line is
    // good on purpose: "Ace" must not reach an opponent either.
    engine::Resources::Register("RacerNames", engine::TextAsset{"RacerNames", "Ace\nBe\xFFla\n"});
    engine::LogCapture log;
    Load();
    int opponents = 0;
    for (auto* s : race().Racers()) {
        if (s->IsPlayer()) continue;
        ++opponents;
        EXPECT_EQ(s->racerDetails.racerName, s->racerDetails.vehicleName);
    }
    // totalRacers includes the player, hence one less. The check after it keeps the loop above
    // from passing on a race without opponents.
    EXPECT_EQ(opponents, race().settings.totalRacers - 1);
    EXPECT_GT(opponents, 0);
    EXPECT_TRUE(race().live.opponentNames.empty());
    // The parser's message with the race's own ending added, logged once for the file and not once
    // for each opponent.
    EXPECT_EQ(log.Count("RACE: RacerNames: line 2: it is not UTF-8 text; the opponents race under "
                        "their vehicles' names"),
              1u);
}

}  // namespace
