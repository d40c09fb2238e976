// The engine's own UCI options in one table: the "uci" reply advertises
// them in its order, "setoption" looks them up in it, and the engine takes
// its defaults from it. The evaluation's registry adds its own options.
#pragma once

#include <string>
#include <vector>

class EngineControl;

// The Hash option's range in MB; the engine sizes its table by it.
inline constexpr int HASH_DEFAULT_MB = 16;
inline constexpr int HASH_MIN_MB = 1;
inline constexpr int HASH_MAX_MB = 4096;

struct UciOption {
    enum Type { CHECK, SPIN, STRING };

    const char* name;              // as advertised; "setoption" ignores its case
    Type type;
    int defaultValue;              // a spin's number, or 1 (true) or 0 for a check
    int minValue;                  // a spin's range
    int maxValue;
    int EngineControl::*spinField;    // where a spin's value goes
    bool EngineControl::*checkField;  // where a check's value goes
    void (EngineControl::*onChange)();  // run after a new value, or null

    // The option's line of the "uci" reply; text is a string option's default.
    std::string uciLine(const std::string& text) const;
    // "setoption": the value text into the engine's field ("true" turns a
    // check on, anything else off; a spin takes what parseInt reads).
    void assign(EngineControl& engine, const std::string& value) const;
    // The default into the engine's field.
    void applyDefault(EngineControl& engine) const;
};

// The table, in the order of the "uci" reply.
const std::vector<UciOption>& uciOptions();
