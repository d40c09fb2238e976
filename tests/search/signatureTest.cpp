#include <gtest/gtest.h>

#include "search/searchSignature.h"

namespace {

// The search is deterministic: the same positions to the same depth give the
// same node counts on every run and every build target. A change that should
// not change play keeps this number; a change that does must update it.
TEST(SignatureTest, NodeCountSignature) {
    EXPECT_EQ(210254, SearchSignature::total(SearchSignature::SIGNATURE_DEPTH));
}

TEST(SignatureTest, RepeatedRunsAgree) {
    const std::string fen = SearchSignature::positions()[1];
    const SearchSignature::Result a = SearchSignature::run(fen, 6), b = SearchSignature::run(fen, 6);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.bestMove, b.bestMove);
}

}  // namespace
