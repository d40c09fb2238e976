// Solves rook against pawn by retrograde analysis (with the rook against
// queen, rook, bishop and knight end-games that promotions lead to) and
// writes the rookVsPawn table into src/eval/endgameBitbases.cpp.
// Usage: krkpBitbaseGen <path of src/eval/endgameBitbases.cpp>
#include "kpkBitbaseWriter.h"
#include "krkpSolver.h"

int main(int argc, char** argv) {
    return bitbasegen::runBitbaseGenerator(
        argc, argv, "rookVsPawn",
        "// Rook against pawn (tools/krkpBitbaseGen.cpp): bit set when the rook side wins\n"
        "// for a strict majority of the rook's legal squares; 0 when there is none.\n",
        [] {
            bitbasegen::Retrograde solver({.report = true});
            return bitbasegen::buildRookVsPawn(solver);
        });
}
