#!/usr/bin/env python3
"""Checks the best moves of an EPD test file with this engine.

For every position: the FEN must be legal and every listed best move legal
(tools/epdMoves), a long search of all moves must choose one of the listed
moves, and a search of the other moves alone ("go ... searchmoves") must be
clearly worse: no mate as fast when the best move mates, otherwise at least
MARGIN below the best move's score. With --solve MS it instead reports which
positions a search of MS milliseconds solves.

Needs the native release build (bash scripts/test.sh release builds
build/release/veltrin and build/release/epdMoves), then e.g.
    python3 tools/epdVerify.py bench/tactics.epd --movetime 10000
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(os.environ.get('VELTRIN_BUILD_ROOT', os.path.join(ROOT, 'build')), 'release')
ENGINE = os.path.join(BUILD, 'veltrin')
MOVES = os.path.join(BUILD, 'epdMoves')
MARGIN = 200


def legal_moves(fen, words):
    """(UCI moves, their short texts, UCI of each word or '-'), or None and the error."""
    out = subprocess.run([MOVES], input=fen + ' | ' + ' '.join(words) + '\n',
                         capture_output=True, text=True, check=True).stdout
    parts = [p.strip() for p in out.split('|')]
    if parts[0] != 'ok':
        return None, parts[1]
    return (parts[1].split(), parts[2].split(), parts[3].split()), None


class Engine:
    def __init__(self):
        self.proc = subprocess.Popen([ENGINE], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.send('uci')
        self.read_until('uciok')
        self.send('setoption name OwnBook value false')

    def send(self, line):
        self.proc.stdin.write(line + '\n')
        self.proc.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError('engine ended unexpectedly')
            lines.append(line.strip())
            if lines[-1].startswith(prefix):
                return lines

    def search(self, fen, movetime, restrict=None):
        """(best move, score as ('cp'|'mate', n), depth) of a fresh search."""
        self.send('ucinewgame')
        self.send('position fen ' + fen)
        self.send('go movetime %d' % movetime + (' searchmoves ' + ' '.join(restrict) if restrict else ''))
        lines = self.read_until('bestmove')
        score, depth = None, 0
        for line in lines:
            m = re.search(r'depth (\d+) .*score (cp|mate) (-?\d+)', line)
            if m:
                depth, score = int(m.group(1)), (m.group(2), int(m.group(3)))
        return lines[-1].split()[1], score, depth

    def close(self):
        self.send('quit')
        self.proc.wait()


def value(score):
    kind, n = score
    if kind == 'mate':
        return 100000 - n if n > 0 else -100000 - n
    return n


def read_epd(path):
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            fen, rest = line.split(' bm ', 1)
            moves, ops = rest.split(';', 1)
            m = re.search(r'id "([^"]*)"', ops)
            yield number, (m.group(1) if m else str(number)), fen.strip(), moves.split()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('file')
    ap.add_argument('--movetime', type=int, default=10000, help='ms per verification search')
    ap.add_argument('--solve', type=int, metavar='MS', help='only report solutions at MS ms per position')
    args = ap.parse_args()
    engine = Engine()
    good = total = 0
    for number, ident, fen, words in read_epd(args.file):
        total += 1
        info, error = legal_moves(fen, words)
        if info is None or '-' in info[2]:
            print('%s line %d: %s' % (ident, number, error or 'illegal best move in ' + ' '.join(words)))
            continue
        uci, _, best = info
        if args.solve:
            move, score, depth = engine.search(fen, args.solve)
            ok = move in best
            print('%s %d %s %s depth %d' % (ident, ok, move, score, depth), flush=True)
            good += ok
            continue
        move, score, depth = engine.search(fen, args.movetime)
        others = [m for m in uci if m not in best]
        alt = engine.search(fen, args.movetime, others)[1] if others else None
        if move not in best:
            why = 'the search chose ' + move
        elif score[0] == 'mate' and score[1] > 0:
            why = 'another move mates as fast' if alt and alt[0] == 'mate' and 0 < alt[1] <= score[1] else ''
        else:
            why = 'margin only %d' % (value(score) - value(alt)) if alt and value(score) - value(alt) < MARGIN else ''
        good += not why
        print('%s %s: %s %s depth %d, best other move %s' % (ident, why or 'ok', move, score, depth, alt),
              flush=True)
    engine.close()
    print('%d of %d %s' % (good, total, 'solved' if args.solve else 'verified'))
    return 0 if good == total else 1


if __name__ == '__main__':
    sys.exit(main())
