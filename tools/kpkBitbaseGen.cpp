// Solves king and pawn against king by retrograde analysis and writes the
// kingPawnVsKing table into src/eval/endgameBitbases.cpp.
// Usage: kpkBitbaseGen <path of src/eval/endgameBitbases.cpp>
#include "kpkBitbaseWriter.h"
#include "kpkSolver.h"

int main(int argc, char** argv) {
    return bitbasegen::runBitbaseGenerator(
        argc, argv, "kingPawnVsKing",
        "// King and pawn against king (tools/kpkBitbaseGen.cpp): bit set when the pawn\n"
        "// side wins; 0 for impossible positions.\n",
        [] {
            bitbasegen::Retrograde solver({.report = true});
            return bitbasegen::buildKingPawnVsKing(solver);
        });
}
