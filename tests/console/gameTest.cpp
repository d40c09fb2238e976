// The console game: commands, game state, draw claims and the game loop,
// driven with scripted players.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/positionChecker.h"
#include "chess/textio.h"
#include "console/game.h"
#include "console/tuiGame.h"
#include "consoleTestSupport.h"
#include "streamGuards.h"

using testing_support::CapturedOutput;
using testing_support::ScriptedPlayer;

namespace {

// A game between two scripted players, kept under their own type so that a test can look at what
// they recorded. The names refer to the starting sides: "undo" may swap the players inside the
// game, but these two pointers stay as they are.
struct GameFixture {
    std::shared_ptr<ScriptedPlayer> white = std::make_shared<ScriptedPlayer>(std::vector<std::string>{});
    std::shared_ptr<ScriptedPlayer> black = std::make_shared<ScriptedPlayer>(std::vector<std::string>{});
    // Must be declared after the players, as members are initialised in order of declaration and
    // the game is built from both.
    TUIGame game{white, black};

    // Runs each line through handleInput; all must be accepted.
    void play(const std::vector<std::string>& lines) {
        // Goes through handleInput, so a line may be a move or a command. A failed ASSERT only
        // leaves play, and the calling test goes on.
        for (const std::string& line : lines)
            ASSERT_TRUE(game.handleInput(line)) << line;
    }
};

// The game's invariants: equal list lengths, the cursor inside them, and the
// position reached again from the first one by the moves on the board.
void expectConsistent(const Game& g) {
    // These are assertions because the loops below index the lists up to currentIndex. The lists
    // may be longer than that, since undone moves stay behind the cursor for "redo".
    ASSERT_EQ(g.playedMoves.size(), g.undoRecords.size());
    ASSERT_EQ(g.playedMoves.size(), g.offeredDraw.size());
    ASSERT_GE(g.currentIndex, 0);
    ASSERT_LE(g.currentIndex, static_cast<int>(g.playedMoves.size()));
    EXPECT_TRUE(PositionChecker::isConsistent(g.position));
    Position p = g.position;
    // Newest move first, because an undo record fits only the position right after its own move.
    // This runs on a copy, so the game itself is not touched.
    for (int i = g.currentIndex - 1; i >= 0; i--)
        p.unmakeMove(g.playedMoves[i], g.undoRecords[i]);
    for (int i = 0; i < g.currentIndex; i++) {
        UndoInfo undo;
        p.makeMove(g.playedMoves[i], undo);
        // The game drops en-passant squares that no pawn can use after each move. Without the same
        // step here the replayed position and its hash could differ from the game's.
        TextIO::clearUnusableEnPassant(p);
    }
    EXPECT_TRUE(Game::samePosition(p, g.position));
    // The hash is compared separately, to catch one that has drifted from the position it belongs
    // to.
    EXPECT_EQ(p.hash, g.position.hash);
}

TEST(GameTest, CurrentStateMaterialAndMoves) {
    struct Case {
        const char* fen;
        GameState state;
    };
    // Bishops that all stand on one colour cannot mate, whoever owns them. Adding file and rank
    // gives the colour: c8 is 3 + 8 = 11 and f1 is 6 + 1 = 7, both odd and so light, while d8 is 4
    // + 8 = 12, even and so dark. The last row has too little material as well, yet must be
    // reported as stalemate.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", InsufficientMaterialDraw},           // bare kings
        {"4k3/8/8/8/8/8/8/4KN2 w - -", InsufficientMaterialDraw},          // king and knight
        {"4k3/8/8/8/8/8/8/4KB2 b - -", InsufficientMaterialDraw},          // king and bishop
        {"4k3/8/8/8/8/8/8/3NKN2 w - -", InPlay},                           // two knights
        {"4kn2/8/8/8/8/8/8/4KN2 w - -", InPlay},                           // a knight each
        {"2b1k3/8/8/8/8/8/8/4KB2 w - -", InsufficientMaterialDraw},        // c8 and f1: both light
        {"3bk3/8/8/8/8/8/8/4KB2 w - -", InPlay},                           // d8 dark, f1 light
        {"1b2k3/8/8/8/8/8/1B6/B3K3 w - -", InsufficientMaterialDraw},      // a1 b2 b8: all dark
        {"4k3/8/8/8/8/8/8/4KBN1 w - -", InPlay},                           // bishop and knight
        {"4k3/8/8/8/8/8/8/4K2R w - -", InPlay},                            // a rook
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", InPlay},                           // a pawn
        {"4k3/8/8/8/8/8/8/3QK3 w - -", InPlay},                            // a queen
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", WhiteWonByMate},
        {"6k1/8/8/8/8/8/5PPP/r5K1 w - -", BlackWonByMate},
        {"7k/5Q2/8/8/8/8/8/6K1 b - -", StalemateBlackToMove},
        {"8/8/8/8/8/8/5q2/k6K w - -", StalemateWhiteToMove},
        {"k7/2K5/2N5/8/8/8/8/8 b - -", StalemateBlackToMove},              // stalemate comes before material
    };
    for (const Case& c : cases) {
        GameFixture f;
        CapturedOutput out;
        f.game.runCommand(std::string("setpos ") + c.fen);
        EXPECT_EQ(f.game.currentState(), c.state) << c.fen;
    }
}

TEST(GameTest, StateTexts) {
    GameFixture f;
    // Indexed by the GameState value, so the rows must keep the order of that enumeration from
    // InPlay to BlackResigned. Stalemate appears twice because each side to move has its own
    // state.
    const char* const texts[] = {
        "",
        "Game over, white mates!",
        "Game over, black mates!",
        "Game over, draw by stalemate!",
        "Game over, draw by stalemate!",
        "Game over, draw by repetition!",
        "Game over, draw by 50 move rule!",
        "Game over, draw by impossibility of mate!",
        "Game over, draw by agreement!",
        "Game over, white resigns!",
        "Game over, black resigns!",
    };
    // A claim's move follows the two claimed draws only.
    for (const std::string claim : {"", "Nf3"}) {
        // Set directly, as stateText takes the state as an argument and no real claim has to be
        // played first.
        f.game.drawClaimText = claim;
        for (int code = InPlay; code <= BlackResigned; code++) {
            const GameState state = static_cast<GameState>(code);
            std::string expected = texts[code];
            if (!claim.empty() && (state == RepetitionDraw || state == FiftyMoveDraw))
                expected += " [" + claim + "]";
            EXPECT_EQ(f.game.stateText(state), expected) << code << " " << claim;
        }
    }
}

TEST(GameTest, WhiteResigns) {
    GameFixture f;
    // The side to move is the one that resigns, here White. With no moves played, "list" prints
    // only the result line.
    EXPECT_TRUE(f.game.runCommand("resign"));
    EXPECT_EQ(f.game.currentState(), WhiteResigned);
    CapturedOutput out;
    f.game.runCommand("list");
    EXPECT_EQ(out.str(), "0-1\n");
}

TEST(GameTest, MateOutranksResignationAndDraw) {
    GameFixture f;
    // The shortest possible mate, with a draw offer attached to the mating move, so that both
    // later commands have something they could wrongly act on.
    f.play({"f3", "e5", "g4", "draw offer Qh4"});
    EXPECT_EQ(f.game.currentState(), BlackWonByMate);
    EXPECT_TRUE(f.game.runCommand("resign"));
    EXPECT_EQ(f.game.resignState, InPlay);  // a finished game is left alone
    EXPECT_TRUE(f.game.runCommand("draw accept"));
    // The command is taken, but the offer made with Qh4 can no longer be accepted.
    EXPECT_EQ(f.game.drawState, InPlay);
    EXPECT_FALSE(f.game.handleInput("Kf2"));
}

TEST(GameTest, RepetitionClaims) {
    struct Case {
        std::vector<std::string> moves;
        const char* claim;
        GameState state;
        const char* claimText;
        int movesAfter;  // currentIndex after the claim
    };
    const std::vector<std::string> twice = {"Nf3", "Nf6", "Ng1", "Ng8"};
    std::vector<std::string> thrice = twice;
    thrice.insert(thrice.end(), twice.begin(), twice.end());
    std::vector<std::string> almost = thrice;
    almost.pop_back();
    // The starting position counts as the first occurrence. After 4 half-moves it has occurred
    // twice and after 8 three times, so with 7 played the claimed Ng8 would complete the third.
    // After "twice", Nf3 leads to the position of half-move 1 again at half-move 5, which is only
    // its second.
    const Case cases[] = {
        {thrice, "draw rep", RepetitionDraw, "", 8},
        {twice, "draw rep", InPlay, "", 4},                // two occurrences only: becomes an offer
        {almost, "draw rep Ng8", RepetitionDraw, "Ng8", 7},  // the claimed move is not played
        {twice, "draw rep Nf3", InPlay, "", 5},            // only twice after Nf3: played with an offer
    };
    for (const Case& c : cases) {
        GameFixture f;
        f.play(c.moves);
        EXPECT_TRUE(f.game.runCommand(c.claim));
        EXPECT_EQ(f.game.currentState(), c.state) << c.claim;
        EXPECT_EQ(f.game.drawClaimText, c.claimText);
        EXPECT_EQ(f.game.currentIndex, c.movesAfter);
        // The cursor moved beyond the listed moves, so the failed claim played its move. The offer
        // is then stored with that move and no longer pending.
        if (c.state == InPlay && c.movesAfter > static_cast<int>(c.moves.size())) {
            EXPECT_TRUE(f.game.offeredDraw.back());
            EXPECT_FALSE(f.game.drawOfferPending);
        } else if (c.state == InPlay) {
            // Without a move there is nothing to attach the offer to, so it waits for the next
            // move played.
            EXPECT_TRUE(f.game.drawOfferPending);
        }
        expectConsistent(f.game);
    }
    GameFixture f;
    f.play(almost);
    f.game.runCommand("draw rep Ng8");
    EXPECT_EQ(f.game.stateText(f.game.currentState()), "Game over, draw by repetition! [Ng8]");
}

TEST(GameTest, FiftyMoveClaims) {
    // The clock counts half-moves, so the fifty-move rule needs 100. It starts one short, and the
    // move named in the claim decides.
    const std::string fen = "setpos 4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80";
    struct Case {
        const char* claim;
        GameState state;
        int movesAfter;
    };
    const Case cases[] = {
        {"draw 50 Rb1", FiftyMoveDraw, 0},  // quiet move: clock 100
        {"draw 50", InPlay, 0},             // clock 99: an offer
        {"draw 50 e4", InPlay, 1},          // pawn move: played with an offer
    };
    for (const Case& c : cases) {
        GameFixture f;
        CapturedOutput out;
        f.game.runCommand(fen);
        EXPECT_TRUE(f.game.runCommand(c.claim));
        EXPECT_EQ(f.game.currentState(), c.state) << c.claim;
        // A valid claim ends the game without playing its move, so the cursor stays at 0. The pawn
        // move e4 would reset the clock, so that claim fails and the move is played.
        EXPECT_EQ(f.game.currentIndex, c.movesAfter) << c.claim;
    }
    GameFixture f;
    f.game.runCommand(fen);
    f.game.runCommand("draw 50 Rb1");
    EXPECT_EQ(f.game.stateText(f.game.currentState()), "Game over, draw by 50 move rule! [Rb1]");
}

TEST(GameTest, DrawOffersAndAcceptance) {
    GameFixture f;
    f.play({"e4"});
    // The return value tells whether the command was understood, not whether it changed anything:
    // with no offer open this is still true and the game goes on.
    EXPECT_TRUE(f.game.runCommand("draw accept"));  // e4 offered nothing
    EXPECT_EQ(f.game.currentState(), InPlay);
    EXPECT_TRUE(f.game.runCommand("draw offer e5"));
    EXPECT_EQ(f.game.currentIndex, 2);
    // Offers are stored per half-move, so index 1 is Black's e5. White's acceptance below rests on
    // this entry.
    EXPECT_TRUE(f.game.offeredDraw[1]);
    EXPECT_FALSE(f.game.runCommand("draw offer"));   // no move: not taken
    EXPECT_FALSE(f.game.runCommand("draw"));
    EXPECT_TRUE(f.game.runCommand("draw accept"));
    EXPECT_EQ(f.game.currentState(), AgreedDraw);
}

TEST(GameTest, UndoRedoAndList) {
    GameFixture f;
    CapturedOutput out;
    // The inner capture takes just this listing, while the outer one keeps the remaining output of
    // the test off the console.
    const auto listing = [&] {
        CapturedOutput list;
        f.game.runCommand("list");
        return list.str();
    };
    f.play({"e4", "e5", "Nf3"});
    // Each move is padded to ten characters, and a missing black move is filled with blanks, so
    // all the rows have the same width.
    EXPECT_EQ(listing(), "  1.  e4         e5        \n  2.  Nf3                  \n");
    Player* whiteBefore = f.game.whiteSide.get();
    EXPECT_TRUE(f.game.runCommand("undo"));
    // After the swap the player who typed "undo" is to move again, now with the other colour.
    EXPECT_NE(f.game.whiteSide.get(), whiteBefore);  // the sides are swapped
    EXPECT_TRUE(f.game.runCommand("undo"));
    expectConsistent(f.game);
    EXPECT_TRUE(f.game.runCommand("redo"));
    EXPECT_EQ(f.game.currentIndex, 2);
    expectConsistent(f.game);
    f.play({"d4"});  // drops the redo tail
    // Two undos and a redo left e4 and e5 on the board with Nf3 still stored behind them. Playing
    // d4 replaces Nf3, so the size is 3 and not 4.
    EXPECT_EQ(f.game.playedMoves.size(), 3u);
    {
        CapturedOutput redo;
        EXPECT_TRUE(f.game.runCommand("redo"));
        EXPECT_EQ(redo.str(), "Nothing to redo\n");
    }
    f.play({"resign"});
    // White's d4 was the last move, so Black is to move and is the one who resigns.
    EXPECT_EQ(f.game.currentState(), BlackResigned);
    EXPECT_EQ(listing(), "  1.  e4         e5        \n  2.  d4                   \n1-0\n");
    f.game.runCommand("new");
    {
        CapturedOutput undo;
        EXPECT_TRUE(f.game.runCommand("undo"));
        EXPECT_EQ(undo.str(), "Nothing to undo\n");
    }
    EXPECT_EQ(listing(), "");
    f.game.runCommand("setpos 4k3/8/8/8/8/8/4P3/4K3 b - - 0 7");
    f.play({"Kd7", "draw offer e4"});
    EXPECT_EQ(listing(), "  7.  ...        Kd7       \n  8.  e4 (d)               \n");
}

TEST(GameTest, CommandsReachBothPlayers) {
    GameFixture f;
    CapturedOutput out;
    EXPECT_TRUE(f.game.runCommand("book off"));
    EXPECT_TRUE(f.game.runCommand("book on"));
    EXPECT_FALSE(f.game.runCommand("book"));
    EXPECT_TRUE(f.game.runCommand("time 250"));
    EXPECT_FALSE(f.game.runCommand("time x"));
    EXPECT_TRUE(f.game.runCommand("time -1"));  // refused; 250 stays
    EXPECT_TRUE(f.game.runCommand("time 0"));
    for (const auto& p : {f.white, f.black}) {
        // The incomplete "book", the unreadable "time x" and the refused -1 must leave no trace in
        // either player, while 0 is a valid time and is passed on.
        EXPECT_EQ(p->bookCalls, (std::vector<bool>{false, true}));
        EXPECT_EQ(p->timeCalls, (std::vector<int>{250, 0}));
    }
    EXPECT_EQ(out.str(), "Can not parse number: x\nCan not set a negative thinking time: -1\n");
}

TEST(GameTest, PerftCount) {
    Position pos = TextIO::parseFen(startFen);
    // The known numbers of move sequences from the starting position. Depth 0 counts the position
    // itself and gives 1.
    const std::uint64_t expected[] = {1, 20, 400, 8902};
    for (int depth = 0; depth < 4; depth++)
        EXPECT_EQ(Game::perftCount(pos, depth), expected[depth]) << depth;
    // Counting makes and takes back moves on this same object, so it must end where it began.
    EXPECT_EQ(pos.hash, TextIO::parseFen(startFen).hash);
}

TEST(GameTest, PerftRefusesNegativeDepth) {
    GameFixture f;
    CapturedOutput out;
    EXPECT_TRUE(f.game.runCommand("perft -1"));
    EXPECT_EQ(out.str(), "Can not run perft to a negative depth: -1\n");
}

TEST(GameTest, SetposErrorLeavesGameUnchanged) {
    GameFixture f;
    f.play({"e4"});
    CapturedOutput out;
    EXPECT_TRUE(f.game.runCommand("setpos 8/8/8 w"));
    // The message repeats the rejected text and adds the parser's reason. The FEN has to be read
    // completely before the game is touched, so that e4 is still on the board afterwards.
    EXPECT_EQ(out.str(), "Invalid FEN: 8/8/8 w (White must have exactly one king)\n");
    EXPECT_EQ(f.game.currentIndex, 1);
    expectConsistent(f.game);
}

TEST(GameTest, FailedCommandLeavesGameConsistent) {
    // A player that fails while the game is being reset: "new" and "setpos"
    // change nothing before the failure.
    GameFixture f;
    // The undone e5 leaves the cursor at 1 with two moves stored, so the test also notices if a
    // failing command drops the moves kept for "redo".
    f.play({"e4", "e5", "undo"});
    const U64 hash = f.game.position.hash;
    f.black->failClear = true;
    for (const char* cmd : {"new", "setpos 4k3/8/8/8/8/8/8/4K2R w K -"}) {
        // The player's exception passes through runCommand to the caller, so any state changed
        // before it would stay changed.
        EXPECT_THROW(f.game.runCommand(cmd), std::runtime_error) << cmd;
        EXPECT_EQ(f.game.position.hash, hash);
        EXPECT_EQ(f.game.currentIndex, 1);
        EXPECT_EQ(f.game.playedMoves.size(), 2u);
        expectConsistent(f.game);
    }
    f.black->failClear = false;
    // The stored e5 must not only be present but still playable after both failures.
    EXPECT_TRUE(f.game.runCommand("redo"));
    expectConsistent(f.game);
}

TEST(GameTest, LoopHandsHistoryAndOffers) {
    // One object plays both sides, so the calls of both land in a single record, in order of play.
    // Four lines and the final "quit" make five calls.
    auto person = std::make_shared<ScriptedPlayer>(std::vector<std::string>{"Nf3", "draw offer Nf6", "Ng1", "e5"});
    TUIGame game(person, person);
    CapturedOutput out;
    game.playLoop();
    ASSERT_EQ(person->histories.size(), 5u);
    const Position start = TextIO::parseFen(startFen);
    // Each recorded position is the one before the answer, so index 1 is the board after Nf3 and
    // index 2 the board after Nf6.
    Position afterNf3 = person->positions[1], afterNf6 = person->positions[2];
    const std::vector<Position>& h = person->histories[3];
    // When the fourth command is asked for, three reversible half-moves have been played. The
    // history holds the three positions before the current one, oldest first.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_TRUE(Game::samePosition(h[0], start));
    EXPECT_TRUE(Game::samePosition(h[1], afterNf3));
    EXPECT_TRUE(Game::samePosition(h[2], afterNf6));
    EXPECT_TRUE(person->histories[4].empty());  // after e4 the clock is 0
    // The offer made with Nf6 is shown once, to the side that moves next. Answering with Ng1 lets
    // it lapse.
    EXPECT_EQ(person->offers, (std::vector<bool>{false, false, true, false, false}));
    const std::string text = out.str();
    EXPECT_NE(text.find("Last move: 1... Nf6 (offer draw)\n"), std::string::npos);
    EXPECT_NE(text.find("Last move: 2... e5\n"), std::string::npos);
}

TEST(GameTest, FinishedGameGoesToTheHuman) {
    // White (scripted, human) mates; the loop then hands black to the
    // human, who can no longer move.
    auto person = std::make_shared<ScriptedPlayer>(std::vector<std::string>{"Ra8", "Kh8"});
    auto other = std::make_shared<ScriptedPlayer>(std::vector<std::string>{}, false);
    // Put in front of the script, so the player first sets up the board, then mates with Ra8 and
    // finally tries Kh8.
    person->lines.insert(person->lines.begin(), "setpos 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    TUIGame game(person, other);
    CapturedOutput out;
    game.playLoop();
    EXPECT_EQ(game.blackSide, person);
    // Both messages are searched for as one string, which proves that Kh8 was the very next input
    // after the mate and that the other player was not asked in between.
    EXPECT_NE(out.str().find("Game over, white mates!\nInvalid move: Kh8\n"), std::string::npos);
}

}  // namespace
