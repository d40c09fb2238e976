#include "console/treeLogFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "chess/textio.h"

namespace {

// The header's size in entries: entry i is the (i + HEADER_ENTRIES)-th
// 16-byte block of the file.
constexpr int HEADER_ENTRIES = TreeLogFile::HEADER_SIZE / TreeLogFile::ENTRY_SIZE;
static_assert(HEADER_ENTRIES * TreeLogFile::ENTRY_SIZE == TreeLogFile::HEADER_SIZE);

std::int64_t entryOffset(int i) {
    return (std::int64_t(i) + HEADER_ENTRIES) * TreeLogFile::ENTRY_SIZE;
}

U64 bigEndian(const unsigned char* bytes, int n) {
    U64 v = 0;
    for (int k = 0; k < n; k++)
        v = (v << 8) | bytes[k];
    return v;
}

int signed32(const unsigned char* bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bigEndian(bytes, 4)));
}

std::int16_t signed16(const unsigned char* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bigEndian(bytes, 2)));
}

void putSigned32(unsigned char* bytes, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; k++)
        bytes[k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

bool isEnterWord(int word, int i) { return word == -1 || word > i; }

}  // namespace

bool TreeLogFile::open(const std::string& fileName) {
    // The buffer must be set before the file is opened to take effect.
    file.rdbuf()->pubsetbuf(streamBuffer, sizeof streamBuffer);
    file.open(fileName, std::ios::in | std::ios::out | std::ios::binary);
    writable = file.is_open();
    if (!writable) {
        file.clear();
        file.open(fileName, std::ios::in | std::ios::binary);
        if (!file.is_open())
            return false;
    }
    file.seekg(0, std::ios::end);
    const std::int64_t size = file.fail() ? -1 : static_cast<std::int64_t>(file.tellg());
    file.clear();
    sizeInBytes = size;
    readPosition = -1;
    // Entry indices are 32-bit words: entries past the largest index cannot be named.
    const std::int64_t whole = size < HEADER_SIZE ? 0 : (size - HEADER_SIZE) / ENTRY_SIZE;
    numEntries = static_cast<int>(std::min<std::int64_t>(whole, INT_MAX));
    return true;
}

bool TreeLogFile::readAt(std::int64_t offset, unsigned char* out, std::int64_t n) {
    if (readPosition != offset) {
        file.clear();
        file.seekg(offset);
    }
    if (!file.fail())
        file.read(reinterpret_cast<char*>(out), n);
    if (file.fail() || file.gcount() != n) {
        file.clear();
        readPosition = -1;
        return false;
    }
    readPosition = offset + n;
    return true;
}

bool TreeLogFile::writeAt(std::int64_t offset, const unsigned char* bytes, std::int64_t n) {
    readPosition = -1;
    file.clear();
    file.seekp(offset);
    if (!file.fail())
        file.write(reinterpret_cast<const char*>(bytes), n);
    const bool ok = !file.fail();
    file.clear();
    return ok;
}

bool TreeLogFile::readHeader(unsigned char* out, int n) {
    return readAt(0, out, n);
}

bool TreeLogFile::writeBigEndian(std::int64_t offset, int n, U64 value) {
    unsigned char bytes[8];
    if (n < 1 || n > 8)
        return false;
    for (int k = 0; k < n; k++)
        bytes[k] = static_cast<unsigned char>(value >> (8 * (n - 1 - k)));
    return writeAt(offset, bytes, n);
}

bool TreeLogFile::computeForwardPointers() {
    // The entries are read in windows of consecutive entries; a leave record
    // whose enter record lies in the same window (nearly all of them: most
    // nodes are leaves) has its pointer set there, and the window is written
    // back in one piece. Only the pointer words differ from what was read.
    constexpr int WINDOW = 4096;
    std::vector<unsigned char> window(std::size_t(WINDOW) * ENTRY_SIZE);
    for (std::int64_t first64 = 0; first64 < numEntries; first64 += WINDOW) {
        const int first = static_cast<int>(first64);
        const int n = static_cast<int>(std::min<std::int64_t>(WINDOW, numEntries - first64));
        if (!readAt(entryOffset(first), window.data(), std::int64_t(n) * ENTRY_SIZE))
            return false;
        bool changed = false;
        for (int k = 0; k < n; k++) {
            const int i = first + k;
            const int e = signed32(&window[std::size_t(k) * ENTRY_SIZE]);
            if (isEnterWord(e, i) || e < 0 || e == i)
                continue;  // an enter record, or a leave record naming no earlier entry
            if (e >= first) {
                unsigned char* target = &window[std::size_t(e - first) * ENTRY_SIZE];
                if (isEnterWord(signed32(target), e)) {
                    putSigned32(target, i);
                    changed = true;
                }
                continue;
            }
            NodeEnterRecord enter;
            NodeLeaveRecord leave;
            const EntryKind kind = readEntry(e, enter, leave);
            if (kind == EntryKind::unreadable)
                return false;
            if (kind == EntryKind::enter && !writeBigEndian(entryOffset(e), 4, static_cast<U64>(i)))
                return false;
        }
        if (changed && !writeAt(entryOffset(first), window.data(), std::int64_t(n) * ENTRY_SIZE))
            return false;
    }
    if (!writeBigEndian(FLAG_OFFSET, 1, POINTERS_PRESENT))
        return false;
    file.flush();
    const bool ok = !file.fail();
    file.clear();
    return ok;
}

void TreeLogFile::decode(const unsigned char* bytes, int i, bool& isEnter, NodeEnterRecord& enter,
                         NodeLeaveRecord& leave) {
    const int word = signed32(bytes);
    isEnter = isEnterWord(word, i);
    if (isEnter) {
        enter.leaveIndex = word;
        enter.parentIndex = signed32(bytes + 4);
        const auto m = static_cast<int>(bigEndian(bytes + 8, 2));
        enter.move = Move(m & 63, (m >> 6) & 63, (m >> 12) & 15);
        enter.alpha = signed16(bytes + 10);
        enter.beta = signed16(bytes + 12);
        enter.ply = static_cast<std::int8_t>(bytes[14]);
        enter.depth = static_cast<std::int8_t>(bytes[15]);
    } else {
        leave.enterIndex = word;
        leave.score = signed16(bytes + 4);
        leave.scoreType = signed16(bytes + 6);
        leave.evaluation = signed16(bytes + 8);
        leave.hashKey = bigEndian(bytes + 10, 6);
    }
}

TreeLogFile::EntryKind TreeLogFile::readEntry(int i, NodeEnterRecord& enter, NodeLeaveRecord& leave) {
    if (i < 0 || i >= numEntries || !readAt(entryOffset(i), entryBuffer, ENTRY_SIZE))
        return EntryKind::unreadable;
    bool isEnter = false;
    decode(entryBuffer, i, isEnter, enter, leave);
    return isEnter ? EntryKind::enter : EntryKind::leave;
}

TreeLogFile::NodeKind TreeLogFile::readNode(int i, NodeEnterRecord& enter, NodeLeaveRecord& leave) {
    NodeEnterRecord otherEnter;
    NodeLeaveRecord otherLeave;
    switch (readEntry(i, enter, leave)) {
    case EntryKind::unreadable:
        return NodeKind::none;
    case EntryKind::enter:
        if (enter.leaveIndex >= 0 && readEntry(enter.leaveIndex, otherEnter, leave) == EntryKind::leave &&
            leave.enterIndex == i)
            return NodeKind::complete;
        enter.leaveIndex = -1;  // never left, or a pointer that does not lead back
        return NodeKind::enterOnly;
    case EntryKind::leave:
        if (leave.enterIndex >= 0 && leave.enterIndex < i &&
            readEntry(leave.enterIndex, enter, otherLeave) == EntryKind::enter && enter.leaveIndex == i)
            return NodeKind::complete;
        return NodeKind::none;
    }
    return NodeKind::none;
}

namespace {

// The parent link of a node read by readNode, or -1 when it does not point
// to an entry before the node's enter record.
int checkedParent(TreeLogFile::NodeKind kind, int i, const NodeEnterRecord& enter,
                  const NodeLeaveRecord& leave) {
    if (kind == TreeLogFile::NodeKind::none)
        return -1;
    const int self = kind == TreeLogFile::NodeKind::complete ? leave.enterIndex : i;
    return enter.parentIndex >= 0 && enter.parentIndex < self ? enter.parentIndex : -1;
}

}  // namespace

int TreeLogFile::parentOf(int i) {
    if (i < 0)
        return i;
    NodeEnterRecord enter;
    NodeLeaveRecord leave;
    const NodeKind kind = readNode(i, enter, leave);
    return checkedParent(kind, i, enter, leave);
}

std::vector<Move> TreeLogFile::movePath(int i) {
    // Every step goes to an earlier entry, so the walk ends.
    std::vector<Move> path;
    NodeEnterRecord enter;
    NodeLeaveRecord leave;
    while (i >= 0) {
        const NodeKind kind = readNode(i, enter, leave);
        if (kind == NodeKind::none)
            break;
        path.push_back(enter.move);
        i = checkedParent(kind, i, enter, leave);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

Position TreeLogFile::positionAt(const Position& root, int i, int& illegalAt) {
    Position pos = root;
    illegalAt = -1;
    const std::vector<Move> path = movePath(i);
    for (std::size_t k = 0; k < path.size(); k++) {
        const MoveGen::MoveList legal = MoveGen::legalMoves(pos);
        const Move* found = std::find(legal.moves, legal.moves + legal.size, path[k]);
        if (found == legal.moves + legal.size) {
            illegalAt = static_cast<int>(k);
            break;
        }
        UndoInfo undo;
        pos.makeMove(*found, undo);
    }
    return pos;
}

bool TreeLogFile::nodeStartsAt(int j, int& parentLink, int& next) {
    NodeEnterRecord enter;
    NodeLeaveRecord leave;
    const NodeKind kind = readNode(j, enter, leave);
    if (kind == NodeKind::none || (kind == NodeKind::complete && leave.enterIndex != j))
        return false;  // j is a leave record: the end of the range walked
    parentLink = enter.parentIndex;
    // Past the node's leave record; after a node never left nothing is known.
    next = kind == NodeKind::complete ? enter.leaveIndex + 1 : -1;
    return true;
}

std::vector<int> TreeLogFile::childrenOf(int i) {
    // Each step jumps past a child's leave record, so j only grows.
    std::vector<int> children;
    int parentLink = -1;
    for (int j = i + 1, next = -1; i >= -1 && j >= 0 && j < numEntries && nodeStartsAt(j, parentLink, next); j = next)
        if (parentLink == i)
            children.push_back(j);
    return children;
}

std::vector<int> TreeLogFile::nodesWithKey(U64 key) {
    key &= KEY_MASK;
    std::vector<int> found;
    NodeEnterRecord enter;
    NodeLeaveRecord leave;
    for (int i = 0; i < numEntries; i++)
        if (readEntry(i, enter, leave) == EntryKind::leave && leave.hashKey == key && leave.enterIndex >= 0 &&
            leave.enterIndex < i)
            found.push_back(leave.enterIndex);
    std::sort(found.begin(), found.end());
    return found;
}

// The child numbers of one listing of node lines.
//
// childrenOf(p) walks from entry p + 1 from node to node, each step past a
// node's leave record, and keeps the nodes whose parent link is p. Where a
// step goes depends on the node alone, and no two nodes step to the same
// entry (a leave record names one enter record): the nodes fall into chains,
// and a walk is the tail of one chain from where it starts. The numbering
// walks each stretch when a line first needs it and files the nodes met by
// chain and parent link; a line's number is then a look-up.
//
// A walk that starts after an enter record (or at entry 0, the root's) starts
// its chain, which no other walk can enter: its nodes are read once and only
// its start is registered. A walk that starts after a leave record (a parent
// link naming one, in a damaged dump) may start inside a chain that other
// walks share: all its nodes are registered, and later walks stop where they
// run into them. So a listing reads a node at most twice, however its lines'
// parents interleave.
//
// The memory holds the nodes met, within the file's size, for one listing;
// the file does not change meanwhile (only the forward-pointer pass writes
// to it, before any listing).
class TreeLogFile::ChildNumbers {
public:
    explicit ChildNumbers(TreeLogFile& file) : log(file) {}

    // The place of node i in childrenOf(p), -1 when it is not there; i's
    // parent link is parentLink.
    int of(int i, int parentLink, int p) {
        const std::vector<int>* nodes = parentLink == p ? filedUnder(p) : nullptr;
        if (nodes == nullptr)
            return -1;
        const auto at = notAfter(*nodes, i);
        return at == nodes->end() || *at != i ? -1 : static_cast<int>(notAfter(*nodes, p) - at) - 1;
    }

    // childrenOf(p).
    std::vector<int> children(int p) {
        const std::vector<int>* nodes = filedUnder(p);
        if (nodes == nullptr)
            return {};
        return std::vector<int>(std::make_reverse_iterator(notAfter(*nodes, p)), nodes->rend());
    }

private:
    struct Step {
        int node, parentLink;
    };

    static std::uint64_t key(int chain, int parentLink) {
        return std::uint64_t(std::uint32_t(chain)) << 32 | std::uint32_t(parentLink);
    }
    // The first of the nodes (filed in descending order) that is not after i.
    static std::vector<int>::const_iterator notAfter(const std::vector<int>& nodes, int i) {
        return std::lower_bound(nodes.begin(), nodes.end(), i, std::greater<>());
    }

    // The nodes with parent link p met on the chain of the walk from entry
    // p + 1, in descending order; null when there are none.
    const std::vector<int>* filedUnder(int p) {
        const int chain = chainFrom(p);
        const auto found = chain < 0 ? filed.end() : filed.find(key(chain, p));
        return found == filed.end() ? nullptr : &found->second;
    }

    // The chain of the walk from entry p + 1; -1 when that walk is empty.
    int chainFrom(int p) {
        const int s = p + 1;
        if (const auto known = registered.find(s); known != registered.end())
            return known->second;
        int chain = -1;
        int parentLink = -1;
        walked.clear();
        for (int j = s, next = -1; j >= 0 && j < log.numEntries; j = next) {
            if (const auto known = registered.find(j); known != registered.end()) {
                chain = known->second;  // the rest of the walk is met already
                break;
            }
            if (!log.nodeStartsAt(j, parentLink, next))
                break;
            walked.push_back({j, parentLink});
        }
        if (walked.empty())
            return -1;
        NodeEnterRecord enter;
        NodeLeaveRecord leave;
        const bool ownChain = chain < 0 && (p < 0 || log.readEntry(p, enter, leave) == EntryKind::enter);
        if (chain < 0)
            chain = chains++;
        // The nodes met before lie further on in the chain: filed in
        // descending order, the new ones go at the ends.
        for (auto it = walked.rbegin(); it != walked.rend(); ++it) {
            if (!ownChain || it->node == s)
                registered.emplace(it->node, chain);
            filed[key(chain, it->parentLink)].push_back(it->node);
        }
        return chain;
    }

    TreeLogFile& log;
    int chains = 0;
    std::unordered_map<int, int> registered;  // node: its chain
    // By chain and parent link: the nodes met, in descending order.
    std::unordered_map<std::uint64_t, std::vector<int>> filed;
    std::vector<Step> walked;
};

void TreeLogFile::printNodeLines(std::ostream& os, const std::vector<int>& nodes, const std::string& moveFilter) {
    ChildNumbers numbers(*this);
    for (int i : nodes)
        printNodeMatching(os, i, moveFilter, numbers);
}

void TreeLogFile::printChildLines(std::ostream& os, int i, const std::string& moveFilter) {
    ChildNumbers numbers(*this);
    for (int child : numbers.children(i))
        printNodeMatching(os, child, moveFilter, numbers);
}

void TreeLogFile::printNodeMatching(std::ostream& os, int i, const std::string& moveFilter, ChildNumbers& numbers) {
    char line[160];
    if (i < 0) {
        std::snprintf(line, sizeof line, "%8d entries:%d\n", i, numEntries);
        os << line;
        return;
    }
    NodeEnterRecord enter;
    NodeLeaveRecord leave;
    const NodeKind kind = readNode(i, enter, leave);
    const std::string moveText = kind == NodeKind::none ? "" : TextIO::moveToCoordinates(enter.move);
    if (!moveFilter.empty() && moveFilter != moveText)
        return;
    const int childNo = numbers.of(i, enter.parentIndex, checkedParent(kind, i, enter, leave));
    if (kind == NodeKind::none) {
        std::snprintf(line, sizeof line, "%3d %8d (not a node)\n", childNo, i);
        os << line;
        return;
    }
    const int n = std::snprintf(line, sizeof line, "%3d %8d %s a:%6d b:%6d p:%2d d:%2d", childNo, i, moveText.c_str(),
                          enter.alpha, enter.beta, enter.ply, enter.depth);
    if (kind == NodeKind::complete) {
        static const char* const typeTexts[] = {"= ", ">=", "<="};
        const char* type = leave.scoreType >= 0 && leave.scoreType <= 2 ? typeTexts[leave.scoreType] : "  ";
        std::snprintf(line + n, sizeof line - n, " s:%s%6d e:%6d sub:%d", type, leave.score, leave.evaluation,
                      (enter.leaveIndex - leave.enterIndex - 1) / 2);
    }
    os << line << '\n';
}
