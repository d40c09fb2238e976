// TreeLogFile: an open search-tree dump, read entry by entry from the file.
//
// The file: a 128-byte header (byte 0 the length L of the root FEN, bytes
// 1..L the FEN, byte 127 the flag whose bit 7 says the forward pointers are
// present), then 16-byte entries, all integers big-endian. An entry is the
// enter record of a node when its first word is -1 or greater than its own
// index, else the node's leave record. A dump comes from outside: every link
// read from it is checked, and a link that points outside the file or the
// wrong way counts as missing, so every walk over the links ends.
#pragma once

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"

struct NodeEnterRecord {
    int leaveIndex = -1;   // entry index of the leave record; -1 while unknown
    int parentIndex = -1;  // enter record of the parent; -1 for a child of the root
    Move move;
    std::int16_t alpha = 0;
    std::int16_t beta = 0;
    std::int8_t ply = 0;
    std::int8_t depth = 0;
};

struct NodeLeaveRecord {
    int enterIndex = 0;
    std::int16_t score = 0;
    std::int16_t scoreType = 0;  // 0 exact, 1 lower bound, 2 upper bound
    std::int16_t evaluation = 0;
    U64 hashKey = 0;  // low 48 bits of the node position's key
};

class TreeLogFile {
public:
    static constexpr int HEADER_SIZE = 128;
    static constexpr int ENTRY_SIZE = 16;
    static constexpr int FLAG_OFFSET = 127;
    static constexpr int POINTERS_PRESENT = 0x80;
    static constexpr U64 KEY_MASK = (U64(1) << 48) - 1;

    enum class EntryKind { enter, leave, unreadable };
    // What readNode found: no usable node, only its enter record (never
    // left, or a leave link that does not check out), or both records.
    enum class NodeKind { none, enterOnly, complete };

    // Opens for reading and writing, else for reading only; false when
    // neither works. entryCount() is then the number of whole entries.
    bool open(const std::string& fileName);
    bool isWritable() const { return writable; }
    int entryCount() const { return numEntries; }
    // The file's size in bytes; -1 when it cannot be told.
    std::int64_t byteSize() const { return sizeInBytes; }

    // Reads n header bytes from offset 0 into out; false on a read failure.
    bool readHeader(unsigned char* out, int n);
    // Writes every leave record's index into the first word of its enter
    // record, then sets the flag byte; false on a read or write failure (the
    // flag is then not set).
    bool computeForwardPointers();

    // Entry i decoded into enter or leave; unreadable when i lies outside
    // the entries or the read fails.
    EntryKind readEntry(int i, NodeEnterRecord& enter, NodeLeaveRecord& leave);
    // Both records of the node that entry i belongs to, where the links
    // between them agree (enter.leaveIndex and leave.enterIndex name each
    // other); for an enterOnly node the enter record is entry i itself.
    NodeKind readNode(int i, NodeEnterRecord& enter, NodeLeaveRecord& leave);
    // The parent of the node of entry i; i itself when i < 0, and -1 when the
    // node is unreadable or its parent link does not point to an earlier entry.
    int parentOf(int i);

    // Moves from the root down to node i; empty for i < 0.
    std::vector<Move> movePath(int i);
    // The root position with the path to node i made on it. Every move is
    // checked against the legal moves first; the first one that is not legal
    // ends the walk, and its index in the path goes to illegalAt (-1 when the
    // whole path was made).
    Position positionAt(const Position& root, int i, int& illegalAt);
    // Child nodes of node i in file order (i = -1: the root's children).
    std::vector<int> childrenOf(int i);
    // Every node whose leave record holds the low 48 bits of the key, in
    // ascending order: a scan of the whole file.
    std::vector<int> nodesWithKey(U64 key);

    // The node lines of a listing, one for each node in the order given; for
    // a node i >= 0 only when the filter is empty or equals its move text.
    void printNodeLines(std::ostream& os, const std::vector<int>& nodes, const std::string& moveFilter = "");
    void printNodeLine(std::ostream& os, int i) { printNodeLines(os, {i}); }
    // The node lines of the children of node i (i = -1: the root's), with
    // the filter as above.
    void printChildLines(std::ostream& os, int i, const std::string& moveFilter = "");

private:
    class ChildNumbers;

    // Whether entry j starts a node in a walk over the nodes of a range
    // (childrenOf); then its parent link and the entry after the node (-1
    // when nothing after it is known).
    bool nodeStartsAt(int j, int& parentLink, int& next);
    void printNodeMatching(std::ostream& os, int i, const std::string& moveFilter, ChildNumbers& numbers);
    static void decode(const unsigned char* bytes, int i, bool& isEnter, NodeEnterRecord& enter,
                       NodeLeaveRecord& leave);
    // n bytes at the offset: false on a failure, which leaves the stream
    // usable. A write drops what readAt knows of the read position.
    bool readAt(std::int64_t offset, unsigned char* out, std::int64_t n);
    bool writeAt(std::int64_t offset, const unsigned char* bytes, std::int64_t n);
    // Writes the low n bytes of value at the offset, most significant first.
    bool writeBigEndian(std::int64_t offset, int n, U64 value);

    unsigned char entryBuffer[ENTRY_SIZE] = {};
    // The stream's buffer, declared before the stream so that it outlives
    // the stream, which flushes through it when it closes.
    char streamBuffer[4096];
    std::fstream file;
    int numEntries = 0;

    bool writable = false;
    std::int64_t sizeInBytes = -1;
    // Where the next read starts without a seek (-1 unknown). A seek drops
    // the stream's buffer, so reads in file order skip it.
    std::int64_t readPosition = -1;
};
