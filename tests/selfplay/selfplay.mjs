// Self-play over UCI, as a chess GUI drives an engine: two engine processes
// play short games with a clock, one of them pondering. An independent rules
// library checks every move. The run fails on an illegal or missing
// "bestmove", a malformed output line, a crash, a hang or a loss on time.
//
//   node selfplay.mjs [--engine PATH] [--games N] [--parallel N] [--time MS]
//                     [--inc MS] [--max-plies N] [--seed N] [--time-margin MS]
//
// Game results themselves do not matter; the closing line counts the games
// that ran cleanly.
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {
    engine: path.join(here, '..', '..', 'build', 'release', 'veltrin'),
    games: 24,
    parallel: Math.max(1, Math.floor(os.availableParallelism() / 2) - 1),
    time: 6000,
    inc: 100,
    maxPlies: 160,
    seed: 1,
    openingPlies: 4,
    // A move may overrun the clock by this much before it loses on time, as
    // GUIs allow, so that a busy machine's scheduling delays do not count.
    timeMargin: 200,
};
for (let i = 2; i < process.argv.length; i += 2) {
    const key = process.argv[i].replace(/^--/, '').replace(/-(\w)/g, (_, c) => c.toUpperCase());
    if (!(key in options) || i + 1 >= process.argv.length) {
        console.error(`unknown or incomplete option ${process.argv[i]}`);
        process.exit(2);
    }
    options[key] = key === 'engine' ? process.argv[i + 1] : Number(process.argv[i + 1]);
}

// Time an engine may take beyond its own clock before it counts as hung.
const HANG_SLACK_MS = 10000;
const MOVE = '[a-h][1-8][a-h][1-8][qrbn]?';
const NUM = '[0-9]+';
const OUTPUT_FORMS = new RegExp(
    `^(id (name|author) .+|option name .+|uciok|readyok|bestmove (0000|${MOVE}( ponder ${MOVE})?)` +
        `|info depth ${NUM}|info currmove ${MOVE} currmovenumber ${NUM}|info nodes ${NUM} nps ${NUM} time ${NUM}` +
        `|info depth ${NUM} score (cp|mate) -?${NUM}( upperbound| lowerbound)? time ${NUM} nodes ${NUM}` +
        ` nps ${NUM} pv( ${MOVE})*)$`,
);

class EngineError extends Error {}

// One engine process with a line-by-line view of its output.
class Engine {
    constructor(name) {
        this.name = name;
        this.lines = [];
        this.waiter = null;
        this.exited = null;
        this.stderr = '';
        this.proc = spawn(options.engine, [], { stdio: ['pipe', 'pipe', 'pipe'] });
        this.proc.stdin.on('error', () => {});
        this.proc.stderr.on('data', (d) => (this.stderr += d));
        this.proc.on('error', (e) => this.fail(`cannot start: ${e.message}`));
        this.proc.on('exit', (code, signal) => {
            this.exited = { code, signal };
            this.wake();
        });
        // Info lines are checked and dropped; the others are kept with the
        // time they arrived, which is when a GUI would stop the clock.
        readline.createInterface({ input: this.proc.stdout }).on('line', (raw) => {
            const line = raw.replace(/\r$/, '');
            if (!OUTPUT_FORMS.test(line)) this.fail(`malformed output line: ${JSON.stringify(line)}`);
            if (line.startsWith('info ')) return;
            this.lines.push({ line, at: Date.now() });
            this.wake();
        });
    }

    fail(message) {
        this.error = this.error || new EngineError(`${this.name}: ${message}`);
        this.wake();
    }

    wake() {
        if (this.waiter) this.waiter();
    }

    send(line) {
        if (this.exited) throw new EngineError(`${this.name}: exited (${JSON.stringify(this.exited)}) before "${line}"`);
        this.proc.stdin.write(line + '\n');
    }

    // The next output line (other than info) matching re, within timeoutMs.
    async expect(re, timeoutMs, what) {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
            if (this.error) throw this.error;
            while (this.lines.length > 0) {
                const got = this.lines.shift();
                if (re.test(got.line)) return got;
            }
            if (this.exited)
                throw new EngineError(`${this.name}: exited (${JSON.stringify(this.exited)}) waiting for ${what}` +
                    (this.stderr ? `; stderr: ${this.stderr.slice(0, 2000)}` : ''));
            const left = deadline - Date.now();
            if (left <= 0) throw new EngineError(`${this.name}: no ${what} within ${timeoutMs} ms (hang)`);
            await new Promise((resolve) => {
                const timer = setTimeout(resolve, left);
                this.waiter = () => {
                    clearTimeout(timer);
                    resolve();
                };
            });
            this.waiter = null;
        }
    }

    async start(ponder) {
        this.send('uci');
        await this.expect(/^uciok$/, 10000, '"uciok"');
        this.ponder = ponder;
        this.send(`setoption name Ponder value ${ponder}`);
        this.send('setoption name OwnBook value true');
        await this.ready();
    }

    async ready() {
        this.send('isready');
        await this.expect(/^readyok$/, 10000, '"readyok"');
    }

    async bestmove(timeoutMs) {
        const { line, at } = await this.expect(/^bestmove /, timeoutMs, '"bestmove"');
        const [, move, ponder] = line.split(' ').filter((w) => w !== 'ponder');
        return { move, ponder, at };
    }

    async quit() {
        this.send('quit');
        const deadline = Date.now() + 10000;
        while (!this.exited && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
        if (this.error) throw this.error;
        if (!this.exited) {
            this.proc.kill();
            throw new EngineError(`${this.name}: did not exit after "quit"`);
        }
        if (this.exited.code !== 0) throw new EngineError(`${this.name}: exit ${JSON.stringify(this.exited)}`);
        if (this.stderr) throw new EngineError(`${this.name}: wrote to stderr: ${this.stderr.slice(0, 2000)}`);
    }
}

function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function applyUci(chess, uci, who) {
    try {
        return chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch {
        throw new EngineError(`${who}: illegal move ${uci} in ${chess.fen()}`);
    }
}

// One game; engines[0] plays white. Returns a one-line summary.
async function playGame(index, engines) {
    const chess = new Chess();
    const rnd = random(options.seed * 1000003 + index);
    for (let i = 0; i < options.openingPlies; i++) {
        const moves = chess.moves({ verbose: true });
        chess.move(moves[Math.floor(rnd() * moves.length)]);
    }
    for (const e of engines) {
        e.send('ucinewgame');
        await e.ready();
        e.pondering = null;
    }
    const clock = [options.time, options.time];
    const moves = chess.history({ verbose: true }).map((m) => m.lan);
    const played = () => moves.join(' ');
    const goClock = () => `wtime ${clock[0]} btime ${clock[1]} winc ${options.inc} binc ${options.inc}`;
    let ponderHits = 0;
    let ponderMisses = 0;

    while (!chess.isGameOver() && moves.length < options.maxPlies) {
        const side = chess.turn() === 'w' ? 0 : 1;
        const e = engines[side];
        const last = moves.at(-1);
        let started;
        if (e.pondering && e.pondering.move === last) {
            e.send('ponderhit');
            started = Date.now();
            ponderHits++;
        } else {
            if (e.pondering) {
                // A wrong guess: the ponder search's answer is not wanted.
                e.send('stop');
                await e.bestmove(HANG_SLACK_MS);
                ponderMisses++;
            }
            e.send(`position startpos moves ${played()}`);
            e.send(`go ${goClock()}`);
            started = Date.now();
        }
        e.pondering = null;
        const answer = await e.bestmove(clock[side] + HANG_SLACK_MS);
        const used = answer.at - started;
        if (answer.move === '0000') throw new EngineError(`${e.name}: no move ("bestmove 0000") in ${chess.fen()}`);
        clock[side] -= used;
        if (clock[side] < -options.timeMargin)
            throw new EngineError(`${e.name}: lost on time (${used} ms for the move, clock ${clock[side]} ms)`);
        clock[side] += options.inc;
        moves.push(applyUci(chess, answer.move, e.name).lan);

        if (e.ponder && answer.ponder && !chess.isGameOver()) {
            const probe = new Chess(chess.fen());
            applyUci(probe, answer.ponder, `${e.name} (ponder move)`);
            e.send(`position startpos moves ${played()} ${answer.ponder}`);
            e.send(`go ponder ${goClock()}`);
            e.pondering = { move: answer.ponder };
        }
    }
    for (const e of engines) {
        if (e.pondering) {
            e.send('stop');
            await e.bestmove(HANG_SLACK_MS);
            e.pondering = null;
        }
    }
    const how = chess.isCheckmate() ? (chess.turn() === 'w' ? '0-1 mate' : '1-0 mate')
        : chess.isGameOver() ? '1/2 draw' : '1/2 adjudicated';
    return `${how}, ${moves.length} plies, clocks ${clock[0]}/${clock[1]} ms, ` +
        `ponder hits ${ponderHits}, misses ${ponderMisses}`;
}

// A worker keeps one pair of engines for its games; colours alternate.
async function worker(id, queue, results) {
    const a = new Engine(`engine ${id}a (ponder)`);
    const b = new Engine(`engine ${id}b`);
    try {
        await a.start(true);
        await b.start(false);
        while (queue.length > 0) {
            const index = queue.shift();
            const engines = index % 2 === 0 ? [a, b] : [b, a];
            try {
                const summary = await playGame(index, engines);
                results.push({ index, ok: true, text: `game ${index}: ${engines[0].name} - ${engines[1].name}: ${summary}` });
            } catch (err) {
                results.push({ index, ok: false, text: `game ${index}: FAILED: ${err.message}` });
                throw err;
            }
        }
        await a.quit();
        await b.quit();
    } catch (err) {
        if (!(err instanceof EngineError)) throw err;
        if (!results.some((r) => !r.ok)) results.push({ index: -1, ok: false, text: `FAILED: ${err.message}` });
        for (const e of [a, b]) if (!e.exited) e.proc.kill();
        queue.length = 0;
    }
}

const queue = Array.from({ length: options.games }, (_, i) => i);
const results = [];
const t0 = Date.now();
console.log(`self-play: ${options.games} games, ${options.parallel} at a time, ` +
    `${options.time} ms + ${options.inc} ms a move, engine ${options.engine}`);
await Promise.all(Array.from({ length: Math.min(options.parallel, options.games) }, (_, i) => worker(i, queue, results)));
results.sort((x, y) => x.index - y.index);
for (const r of results) console.log(r.text);
const passed = results.filter((r) => r.ok).length;
const failed = options.games - passed;
console.log(`time ${((Date.now() - t0) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
